import QtQuick
import Halyn

// A circular icon button with an on state and a hover highlight (hover from the panel's
// hover bus). The icon may be larger than the 24-pixel circle; the circle alone takes clicks.
Item {
    id: root
    property var paths: []
    property bool isOn: false
    property real size: 14
    readonly property bool hovering: hover.hovered
    signal clicked()

    implicitWidth: 24
    implicitHeight: 24

    HoverRegion { id: hover; anchors.fill: parent }

    RoundedSurface {
        id: circle
        anchors.fill: parent
        radius: 12
        visible: root.isOn
        color: Qt.rgba(1, 1, 1, 0.14)
        rimColor: DS.Depth.l2Rim
        rimWidth: 1
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: DS.Depth.hoverFill
        opacity: !root.isOn && root.hovering ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
    LucideIcon {
        anchors.centerIn: parent
        width: root.size
        height: root.size
        paths: root.paths
        size: root.size
        weight: 1.9
        color: root.isOn ? DS.textPrimary : root.offColor
    }
    // Only hover fades; the caller's on/off change shows at once.
    property color offColor: hovering ? DS.textSecondary : DS.textTertiary
    Behavior on offColor { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }

    MouseArea {
        anchors.fill: parent
        containmentMask: circle
        onClicked: root.clicked()
    }
}
