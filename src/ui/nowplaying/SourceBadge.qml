import QtQuick
import Halyn
import Halyn.Ui

// The capsule naming the playing application, in the album's accent, with its icon in front
// when the application has one.
Item {
    id: root
    property string text
    // The player's desktop-entry Icon value.
    property string iconName
    property color accent: "white"

    implicitWidth: row.implicitWidth + 16
    implicitHeight: 18

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.16)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.1)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        RoundedImageItem {
            objectName: "badgeIcon"
            anchors.verticalCenter: parent.verticalCenter
            width: 9
            height: 9
            radius: 2
            source: AppIcons.source(root.iconName)
            visible: hasImage
        }
        HalynText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            pixelSize: 9
            font.weight: Font.Bold
            font.letterSpacing: 0.5
            color: root.accent
        }
    }
}
