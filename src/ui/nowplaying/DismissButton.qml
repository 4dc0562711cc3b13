import QtQuick
import Halyn

// Hides the track until something new plays: a small × on a faint disc; the whole 24-pixel
// square clicks.
Item {
    id: root
    signal clicked()

    implicitWidth: 24
    implicitHeight: 24

    Rectangle {
        anchors.centerIn: parent
        width: 18
        height: 18
        radius: 9
        color: Qt.rgba(1, 1, 1, 0.07)
    }
    LucideIcon {
        anchors.centerIn: parent
        width: 9; height: 9; size: 9; weight: 2.4
        paths: Lucide.x
        color: DS.textSecondary
    }
    HoverRegion { id: hover; anchors.fill: parent }
    ToolTipText { shown: hover.hovered; text: qsTr("Clear (hide until something new plays)") }
    MouseArea { anchors.fill: parent; onClicked: root.clicked() }
}
