import QtQuick
import Halyn
import Halyn.Ui

// A pane switch of the Now Playing view: icon and upper-case label on a capsule, brighter
// while its pane shows.
Item {
    id: root
    property var icon: []
    property string label
    property string help
    property bool active: false
    signal clicked()

    readonly property color tint: active ? DS.textPrimary : DS.textSecondary
    implicitWidth: row.implicitWidth + 16
    implicitHeight: 19

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, root.active ? 0.12 : 0.07)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        LucideIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 10; height: 10; size: 10; weight: 1.9
            paths: root.icon
            color: root.tint
        }
        HalynText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            pixelSize: 9.5
            font.weight: Font.DemiBold
            font.letterSpacing: 0.2
            color: root.tint
        }
    }
    HoverRegion { id: hover; anchors.fill: parent }
    ToolTipText { shown: hover.hovered; text: root.help }
    MouseArea { anchors.fill: parent; onClicked: root.clicked() }
}
