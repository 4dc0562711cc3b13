import QtQuick
import Halyn

// One circular hub button of the rail. Its hover (from the panel's hover bus) goes to the rail,
// which hands it to the panel's tooltip: the button shows no help text of its own.
Item {
    id: button

    required property int hub
    property bool isSelected: false
    property color accent: "white"
    readonly property bool hovering: hover.hovered
    signal clicked()

    width: 27
    height: 27
    scale: hovering ? 1.07 : 1.0
    Behavior on scale { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }

    HoverRegion { id: hover; anchors.fill: parent }

    // Accent glow of the selected hub.
    SoftShadow {
        anchors.fill: parent
        anchors.margins: -padding
        visible: button.isSelected
        radius: button.width / 2
        blur: 4
        color: Qt.rgba(button.accent.r, button.accent.g, button.accent.b, 0.55)
    }

    // Fill, and on the selected hub a top-lit rim.
    RoundedSurface {
        anchors.fill: parent
        radius: width / 2
        color: Qt.rgba(1, 1, 1, button.isSelected ? 0.13 : button.hovering ? 0.08 : 0.045)
        rimColor: button.isSelected ? DS.Depth.l2Rim : "transparent"
        rimWidth: 1
        Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }

    LucideIcon {
        anchors.centerIn: parent
        width: 14
        height: 14
        paths: Hubs.glyph(button.hub)
        size: 14
        weight: 1.9
        color: button.isSelected ? "white" : button.hovering ? DS.textSecondary : DS.textTertiary
        Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
