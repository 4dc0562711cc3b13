import QtQuick
import Halyn

// A small icon button on a rounded plate: `size` high, size + 6 wide. With `fullStrength`
// false it shows at 35 % until the pointer is over it (panel hover bus). Destructive plates
// turn solid red under the pointer, quiet ones a brighter white.
Item {
    id: root
    property var icon: []
    property real size: 26
    property bool fullStrength: true
    property string help
    property bool destructive: false
    readonly property bool hovering: hover.hovered
    signal clicked()

    implicitWidth: size + 6
    implicitHeight: size
    opacity: fullStrength || hovering ? 1 : 0.35
    Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }

    HoverRegion { id: hover; anchors.fill: parent }

    RoundedSurface {
        id: plate
        anchors.fill: parent
        radius: 7
        color: root.hovering ? (root.destructive ? DS.recordingRed : Qt.rgba(1, 1, 1, 0.16))
                             : Qt.rgba(1, 1, 1, root.fullStrength ? 0.07 : 0.03)
        Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
    LucideIcon {
        readonly property real glyph: Looks.iconButtonGlyphSize(root.size)
        anchors.centerIn: parent
        width: glyph
        height: glyph
        paths: root.icon
        size: glyph
        weight: 2
        color: root.hovering ? "white" : DS.textSecondary
        Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
    MouseArea {
        anchors.fill: parent
        containmentMask: plate
        onClicked: root.clicked()
    }
    ToolTipText { shown: root.hovering; text: root.help }
}
