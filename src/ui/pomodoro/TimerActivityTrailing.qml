import QtQuick
import Halyn
import Halyn.Ui

// Trailing wing of the timer notice: the time left, in whole seconds.
Item {
    id: root
    property TimerManager timer: null

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    FrameTimeline {
        id: timeline
        interval: TimerLabels.wingRefresh(root.timer !== null && root.timer.isPaused)
    }

    HalynText {
        id: label
        objectName: "timerWingTime"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: TimerLabels.timeText(root.timer === null ? 0
                                   : TimerLabels.remainingAt(root.timer.isPaused, root.timer.pausedRemaining,
                                                             root.timer.endTime, timeline.time))
        pixelSize: 11.5
        font.weight: Font.DemiBold
        color: DS.textPrimary
    }
}
