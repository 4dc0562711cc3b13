import QtQuick

// The colour sampler's overlay over a made-up desktop: the frozen screen, the crosshair and the
// loupe with the hex of the pixel under the pointer. ToolsFixtures.cpp draws it with the
// sampler's own painting into `samplerOverlay`.
Item {
    width: 480
    height: 300
    Image {
        anchors.fill: parent
        source: samplerOverlay
        cache: false
    }
}
