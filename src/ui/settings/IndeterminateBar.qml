import QtQuick
import Halyn

// The update's progress when nothing says how far it is: a capsule 0.4 of the track sweeping
// back and forth on the clock (30 frames a second at most), still at the leading edge under
// reduce motion.
Item {
    id: root
    property color color: "white"
    property bool reduceMotion: DS.reduceMotion

    implicitHeight: 4

    function alpha(c: color, a: real): color {
        return Qt.rgba(c.r, c.g, c.b, a);
    }

    FrameTimeline {
        id: clock
        interval: 1 / 30
        paused: root.reduceMotion
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.12)
    }
    SoftShadow {
        anchors.fill: segment
        anchors.margins: -padding
        visible: !root.reduceMotion
        radius: segment.radius
        blur: 4
        color: root.alpha(root.color, 0.6)
    }
    Rectangle {
        id: segment
        objectName: "segment"
        x: root.reduceMotion ? 0 : UpdateChecker.barOffset(clock.time, root.width)
        width: root.width * 0.4
        height: root.height
        radius: height / 2
        color: root.color
    }
}
