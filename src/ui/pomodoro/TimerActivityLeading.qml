import QtQuick
import Halyn

// Leading wing of the timer notice: the share of the run left as a small ring, refreshed once
// a second (every 30 s while paused, when it stands still).
Item {
    id: root
    property TimerManager timer: null

    implicitWidth: 16
    implicitHeight: 16

    FrameTimeline {
        id: timeline
        interval: TimerLabels.wingRefresh(root.timer !== null && root.timer.isPaused)
    }

    ArcStrokeItem {
        anchors.fill: parent
        color: Qt.rgba(1, 1, 1, 0.18)
        lineWidth: 2
    }
    ArcStrokeItem {
        objectName: "timerWingArc"
        anchors.fill: parent
        fraction: root.timer === null ? TimerLabels.shown(0)
                  : TimerLabels.shown(TimerLabels.progress(root.timer.isPaused, root.timer.pausedRemaining,
                                                           root.timer.endTime, root.timer.duration, timeline.time))
        color: Qt.rgba(1, 1, 1, 0.92)
        lineWidth: 2
        roundCaps: true
    }
}
