import QtQuick
import Halyn

// A month-navigation chevron: the glyph on a faint circle that takes the click.
Item {
    id: root
    property var paths: []
    signal clicked()

    width: 22
    height: 22

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(1, 1, 1, 0.07)
    }
    LucideIcon {
        anchors.centerIn: parent
        width: 11; height: 11; size: 11; weight: 2.2
        paths: root.paths
        color: DS.textSecondary
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
