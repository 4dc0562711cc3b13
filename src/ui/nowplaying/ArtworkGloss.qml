import QtQuick
import QtQuick.Shapes

// The light falling on the large artwork: white at 30 % fading to clear within 70 pixels of a
// spot left of and above the centre, inside the artwork's rounded outline.
Shape {
    id: root
    property real radius: 16
    ShapePath {
        strokeWidth: -1
        fillGradient: RadialGradient {
            centerX: root.width * 0.3
            centerY: root.height * 0.25
            centerRadius: 70
            focalX: centerX
            focalY: centerY
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.3) }
            GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0) }
        }
        startX: root.radius; startY: 0
        PathLine { x: root.width - root.radius; y: 0 }
        PathArc { x: root.width; y: root.radius; radiusX: root.radius; radiusY: root.radius }
        PathLine { x: root.width; y: root.height - root.radius }
        PathArc { x: root.width - root.radius; y: root.height; radiusX: root.radius; radiusY: root.radius }
        PathLine { x: root.radius; y: root.height }
        PathArc { x: 0; y: root.height - root.radius; radiusX: root.radius; radiusY: root.radius }
        PathLine { x: 0; y: root.radius }
        PathArc { x: root.radius; y: 0; radiusX: root.radius; radiusY: root.radius }
    }
}
