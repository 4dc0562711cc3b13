import QtQuick
import Halyn

// The small capsule text button of the Files hub: an optional icon and a title (shown as
// given, not translated), both in `tint` when one is set, else in the secondary text colour.
// The capsule lightens under the pointer.
Item {
    id: root
    property string title
    property var icon: []
    property color tint: "transparent"
    readonly property bool tinted: tint.a > 0
    readonly property bool hovering: hover.hovered
    signal clicked()

    implicitWidth: row.implicitWidth + 18
    implicitHeight: row.implicitHeight + 6

    HoverRegion { id: hover; anchors.fill: parent }

    Rectangle {
        id: capsule
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, root.hovering ? 0.12 : 0.07)
        Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        LucideIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.icon.length > 0
            width: 10
            height: 10
            paths: root.icon
            size: 10
            weight: 2.4
            color: root.tinted ? root.tint : DS.textSecondary
        }
        HalynText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.title
            pixelSize: 10
            font.weight: Font.DemiBold
            color: root.tinted ? root.tint : DS.textSecondary
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
