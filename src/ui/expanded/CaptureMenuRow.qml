import QtQuick
import Halyn
import Halyn.Ui

// One command of the capture menu's card.
Item {
    id: row

    property string title
    property var glyph: []
    property color tint: DS.textSecondary
    signal clicked()

    implicitHeight: 32
    height: 32

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: Qt.rgba(1, 1, 1, 0.05)
    }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 9
        anchors.verticalCenter: parent.verticalCenter
        spacing: 9
        LucideIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 13
            paths: row.glyph
            size: 13
            weight: 2
            color: row.tint
        }
        HalynText {
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            pixelSize: 12
            font.weight: Font.Medium
            color: DS.textPrimary
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: row.clicked()
    }
}
