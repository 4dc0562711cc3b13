import QtQuick
import Halyn

// Leading wing of the meeting notice: the video camera, green while the meeting can be
// joined (and with no meeting), else in its calendar's colour.
Item {
    id: root
    property MeetingManager manager: null

    implicitWidth: 14
    implicitHeight: 14

    // The meeting texts' frames (MeetingLabels::frameSeconds, aligned): every view of a meeting
    // changes its minute count on the same instant.
    FrameTimeline { id: timeline; interval: 15; aligned: true }

    LucideIcon {
        objectName: "meetingWingIcon"
        anchors.fill: parent
        paths: Lucide.video
        size: 14
        weight: 1.9
        color: root.manager && root.manager.hasCurrent
               && !MeetingLabels.joinable(root.manager.current.start, root.manager.current.end, timeline.time)
               ? root.manager.current.color : DS.batteryGreen
    }
}
