import QtQuick

// A dark desktop behind every scene; it takes the size of the scene plus a margin.
Rectangle {
    id: backdrop
    property Item scene: null
    readonly property int margin: 32
    width: scene ? Math.ceil(scene.width) + 2 * margin : 320
    height: scene ? Math.ceil(scene.height) + 2 * margin : 200
    gradient: Gradient {
        GradientStop { position: 0; color: "#2b3140" }
        GradientStop { position: 1; color: "#15171d" }
    }
    onSceneChanged: if (scene) { scene.parent = backdrop; scene.x = margin; scene.y = margin }
}
