import QtQuick

// Text in the panel's font. Sizes are device-independent pixels and may be fractional.
Text {
    property real pixelSize: 12
    color: "white"
    font.family: "Inter"
    font.pointSize: pixelSize * 72 / 96
    renderType: Text.QtRendering
}
