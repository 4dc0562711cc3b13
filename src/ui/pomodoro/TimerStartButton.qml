import QtQuick
import Halyn
import Halyn.Ui

// The set-up face's start button: a play mark and the title on a white plate with the timer's
// glow; dim, without glow and deaf to clicks while `active` is false.
Item {
    id: root
    property string title
    property bool active: true
    signal clicked()

    implicitWidth: row.implicitWidth + 32
    implicitHeight: 32

    Rectangle {
        objectName: "startGlow"
        anchors.fill: parent
        anchors.margins: -3
        radius: 14
        color: DS.Accent.timer
        opacity: root.active ? 0.14 : 0
        Behavior on opacity { enabled: !DS.reduceMotion; NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
    Rectangle {
        anchors.fill: parent
        radius: 11
        color: Qt.rgba(1, 1, 1, root.active ? 0.96 : 0.06)
        Behavior on color { enabled: !DS.reduceMotion; ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        LucideIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 11
            height: 11
            paths: ["M5 3l14 9-14 9V3z"]
            size: 11
            weight: 2.5
            color: root.active ? "black" : DS.textTertiary
        }
        HalynText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            pixelSize: 12.5
            font.weight: Font.DemiBold
            color: root.active ? "black" : DS.textTertiary
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.active
        onClicked: root.clicked()
    }
}
