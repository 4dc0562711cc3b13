import QtQuick
import Halyn

// A small dot that tells a state by colour and pulse: Looks.Running (green, slow pulse),
// Looks.Waiting (orange, faster pulse that also swells, with a glow), Looks.Alert (red) and
// Looks.Idle (grey), which never pulse. Every dot of one kind pulses in step.
Item {
    id: root
    property int kind: Looks.Idle
    property real size: 8
    property bool reduceMotion: DS.reduceMotion

    implicitWidth: size
    implicitHeight: size

    FrameTimeline {
        id: clock
        interval: 1 / 30
        paused: !Looks.dotAnimates(root.kind, root.reduceMotion)
    }
    readonly property var look: Looks.dotLook(kind, clock.time, reduceMotion)

    Item {
        anchors.fill: parent
        opacity: root.look.opacity
        scale: root.look.scale
        SoftShadow {
            anchors.fill: dot
            anchors.margins: -padding
            visible: root.look.glowOpacity > 0
            radius: root.size / 2
            blur: 4
            color: root.look.color
            opacity: root.look.glowOpacity
        }
        Rectangle {
            id: dot
            anchors.fill: parent
            radius: width / 2
            color: root.look.color
        }
    }
}
