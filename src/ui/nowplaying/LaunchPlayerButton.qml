import QtQuick
import Halyn
import Halyn.Ui

// One installed player in the idle pane: its icon and name on a capsule that brightens under
// the pointer.
Item {
    id: root
    property string name
    // The player's desktop-entry Icon value.
    property string iconName
    signal clicked()

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 10

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, hover.hovered ? 0.12 : 0.07)
        Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        RoundedImageItem {
            anchors.verticalCenter: parent.verticalCenter
            width: 11
            height: 11
            radius: 3
            source: AppIcons.source(root.iconName)
            visible: hasImage
        }
        HalynText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.name
            pixelSize: 11
            font.weight: Font.Medium
        }
    }
    HoverRegion { id: hover; anchors.fill: parent }
    MouseArea { anchors.fill: parent; onClicked: root.clicked() }
}
