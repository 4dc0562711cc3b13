import QtQuick
import Halyn.Ui

// The capsule naming the playing application, in the album's accent.
Item {
    id: root
    property string text
    property color accent: "white"

    implicitWidth: label.implicitWidth + 16
    implicitHeight: 18

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.16)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.1)
    }
    HalynText {
        id: label
        anchors.centerIn: parent
        text: root.text
        pixelSize: 9
        font.weight: Font.Bold
        font.letterSpacing: 0.5
        color: root.accent
    }
}
