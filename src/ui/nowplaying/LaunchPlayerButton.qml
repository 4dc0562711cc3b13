import QtQuick
import Halyn
import Halyn.Ui

// One installed player in the idle pane: its name on a capsule that brightens under the pointer.
Item {
    id: root
    property string name
    signal clicked()

    implicitWidth: label.implicitWidth + 24
    implicitHeight: label.implicitHeight + 10

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, hover.hovered ? 0.12 : 0.07)
        Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
    HalynText {
        id: label
        anchors.centerIn: parent
        text: root.name
        pixelSize: 11
        font.weight: Font.Medium
    }
    HoverRegion { id: hover; anchors.fill: parent }
    MouseArea { anchors.fill: parent; onClicked: root.clicked() }
}
