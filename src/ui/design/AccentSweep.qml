import QtQuick
import Halyn

// A slanted band of light that crosses its container once each time it comes on screen.
// Nothing under reduce motion. Never takes clicks.
Item {
    id: root
    property bool reduceMotion: DS.reduceMotion
    // -0.7 before the sweep, 1.0 after it (the band has left the container).
    property real travel: -0.7
    // Off to hold the band still at `travel` (used to picture it).
    property bool autoPlay: true

    enabled: false

    Rectangle {
        visible: !root.reduceMotion
        width: 0.42 * root.width
        height: root.height
        x: root.travel * root.width * 1.4
        rotation: -14
        antialiasing: true
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0) }
            GradientStop { position: 0.5; color: DS.Depth.sweepBand }
            GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0) }
        }
    }
    NumberAnimation {
        target: root
        property: "travel"
        running: root.autoPlay && !root.reduceMotion
        from: -0.7
        to: 1.0
        duration: 560
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.32, 0.72, 0, 1, 1, 1]
    }
}
