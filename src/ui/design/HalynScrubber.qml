import QtQuick
import Halyn

// A thin draggable bar for a fraction 0…1. Press-drag writes the position under the pointer
// (reported through moved), the release commits it once. The knob and the thicker bar show
// while hovered (panel hover bus) or dragged.
Item {
    id: root
    property real value: 0
    property color fill: DS.textPrimary
    property bool glow: false
    signal moved(real value)
    signal committed(real value)

    readonly property bool hovering: hover.hovered
    readonly property bool dragging: gesture.dragging
    readonly property bool active: hovering || dragging
    readonly property real position: Looks.scrubberPosition(value)

    implicitWidth: 160
    implicitHeight: 14

    property real activeProgress: active ? 1 : 0
    Behavior on activeProgress { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }

    ScrubberGesture {
        id: gesture
        onValueWritten: (v) => {
            // Reported first, so a host that binds `value` keeps its binding.
            root.moved(v)
            if (root.value !== v)
                root.value = v
        }
        onCommitted: (v) => root.committed(v)
    }
    HoverRegion { id: hover; anchors.fill: parent }

    Item {
        id: bar
        width: root.width
        height: 4 + 2 * root.activeProgress
        anchors.verticalCenter: parent.verticalCenter
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.12)
        }
        SoftShadow {
            anchors.fill: filled
            anchors.margins: -padding
            visible: root.glow && filled.width > 0
            radius: bar.height / 2
            blur: 4
            color: Qt.rgba(root.fill.r, root.fill.g, root.fill.b, 0.55)
        }
        Rectangle {
            id: filled
            width: Math.max(root.width * root.position, 0)
            height: parent.height
            radius: height / 2
            color: root.fill
        }
    }
    Item {
        id: knob
        x: root.width * root.position - 5.5
        anchors.verticalCenter: parent.verticalCenter
        width: 11
        height: 11
        scale: root.activeProgress
        opacity: root.activeProgress
        visible: opacity > 0
        SoftShadow {
            anchors.fill: parent
            anchors.margins: -padding
            radius: 5.5
            blur: 2
            offsetY: 0.5
            color: Qt.rgba(0, 0, 0, 0.5)
        }
        RoundedSurface {
            anchors.fill: parent
            radius: 5.5
            color: "white"
        }
    }
    MouseArea {
        anchors.fill: parent
        preventStealing: true
        onPressed: (mouse) => gesture.press(mouse.x, root.width)
        onPositionChanged: (mouse) => { if (pressed) gesture.move(mouse.x, root.width) }
        onReleased: (mouse) => gesture.release(mouse.x, root.width)
        onCanceled: gesture.cancel()
    }
}
