import QtQuick
import Halyn

// A download's progress: a faint track, the arc of `fraction` from the top, clockwise, and a
// small arrow pointing down. A change of the fraction eases out over 0.3 s.
Item {
    id: ring
    property real fraction: 0

    width: 16
    height: 16

    ArcStrokeItem {
        anchors.fill: parent
        color: Qt.rgba(1, 1, 1, 0.18)
        lineWidth: 2
    }
    ArcStrokeItem {
        objectName: "progressArc"
        anchors.fill: parent
        fraction: ring.fraction
        color: Qt.rgba(1, 1, 1, 0.92)
        lineWidth: 2
        roundCaps: true
        Behavior on fraction {
            NumberAnimation { duration: 300; easing.type: Easing.OutQuad }
        }
    }
    DownloadArrow {
        anchors.centerIn: parent
    }
}
