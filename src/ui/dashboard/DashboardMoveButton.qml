import QtQuick
import Halyn

// A round 20 pt button of the move bar; dim and inert when disabled.
Item {
    id: button
    property var paths: []
    signal clicked()

    width: 20
    height: 20

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(1, 1, 1, button.enabled ? 0.2 : 0.05)
    }
    LucideIcon {
        anchors.centerIn: parent
        width: 9
        height: 9
        paths: button.paths
        size: 9
        weight: 3
        color: button.enabled ? "white" : Qt.rgba(DS.textTertiary.r, DS.textTertiary.g, DS.textTertiary.b,
                                                  DS.textTertiary.a * 0.5)
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
