import QtQuick
import Halyn

// The design system's switch: a 30 x 18 capsule with a sliding knob. A click anywhere in the
// capsule reports the flipped value by `toggled` (the handler gets it as its argument) and then
// flips `on` unless the host already wrote it back (or says `hostOnly`); every change, from a
// click or the model, springs.
Item {
    id: root
    property bool on: false
    // The host answers later (or not at all): the switch never sets itself, it shows only `on`.
    property bool hostOnly: false
    signal toggled(bool on)

    implicitWidth: 30
    implicitHeight: 18

    // 0 off … 1 on; the spring overshoots a little.
    property real progress: on ? 1 : 0
    Behavior on progress {
        NumberAnimation { duration: Looks.toggleSpring.duration; easing: Looks.toggleSpring.easing }
    }
    readonly property real shown: Math.max(0, Math.min(1, progress))

    SoftShadow {
        anchors.fill: track
        anchors.margins: -padding
        radius: 9
        blur: 5
        color: Qt.rgba(DS.batteryGreen.r, DS.batteryGreen.g, DS.batteryGreen.b, 0.5)
        opacity: root.shown
        visible: opacity > 0
    }
    Item {
        id: track
        width: 30
        height: 18
        Rectangle {
            anchors.fill: parent
            radius: 9
            color: Qt.rgba(1, 1, 1, 0.14)
            opacity: 1 - root.shown
        }
        Rectangle {
            anchors.fill: parent
            radius: 9
            opacity: root.shown
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(86 / 255, 224 / 255, 109 / 255, 1) }
                GradientStop { position: 1; color: Qt.rgba(60 / 255, 196 / 255, 87 / 255, 1) }
            }
        }
        RoundedSurface {
            anchors.fill: parent
            radius: 9
            opacity: root.shown
            rimColor: Qt.rgba(1, 1, 1, 0.3)
            rimBottomColor: Qt.rgba(1, 1, 1, 0.3)
            rimWidth: 0.5
        }
    }
    SoftShadow {
        anchors.fill: knob
        anchors.margins: -padding
        radius: 7
        blur: 1.5
        offsetY: 1
        color: Qt.rgba(0, 0, 0, 0.38)
    }
    Rectangle {
        id: knob
        x: 2 + 12 * root.progress
        y: 2
        width: 14
        height: 14
        radius: 7
        color: "white"
    }
    RoundedSurface {
        id: capsule
        anchors.fill: track
        radius: 9
    }
    MouseArea {
        anchors.fill: track
        containmentMask: capsule
        onClicked: {
            const next = !root.on
            // Report first: a host that binds `on` writes the value back in its handler and
            // keeps its binding; the property is set here only when no host did.
            root.toggled(next)
            if (!root.hostOnly && root.on !== next)
                root.on = next
        }
    }
}
