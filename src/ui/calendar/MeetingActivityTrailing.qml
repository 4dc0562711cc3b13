import QtQuick
import Halyn
import Halyn.Ui

// Trailing wing of the meeting notice: minutes to the start, "Join" once it can be joined.
Item {
    id: root
    property MeetingManager manager: null
    readonly property bool joinable: manager !== null && manager.hasCurrent
                                     && MeetingLabels.joinable(manager.current.start, manager.current.end, timeline.time)

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    // The meeting texts' frames (MeetingLabels::frameSeconds, aligned): every view of a meeting
    // changes its minute count on the same instant.
    FrameTimeline { id: timeline; interval: 15; aligned: true }

    HalynText {
        id: label
        objectName: "meetingCountdown"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        visible: root.manager !== null && root.manager.hasCurrent
        text: visible ? MeetingLabels.countdown(root.manager.current.start, root.manager.current.end, timeline.time) : ""
        textFormat: Text.PlainText
        pixelSize: root.joinable ? 11 : 11.5
        font.weight: root.joinable ? Font.Bold : Font.DemiBold
        color: root.joinable ? DS.batteryGreen : DS.textPrimary
    }
}
