import QtQuick
import Halyn

// Text in the panel's font. Sizes are device-independent pixels and may be fractional; they
// reach the font as points through DS.pt, which uses the screen's logical DPI.
Text {
    property real pixelSize: 12
    color: DS.textPrimary
    font.family: DS.fontFamily
    font.pointSize: DS.pt(pixelSize)
    renderType: Text.QtRendering
}
