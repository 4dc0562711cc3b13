import QtQuick
import Halyn

// Text in the panel's font. Sizes are device-independent pixels and may be fractional; they
// reach the font as points through DS.pt, which uses the screen's logical DPI. Text is plain:
// names and titles come from outside (files, players, the clipboard), and markup in them is
// shown as written, never read as rich text (which would also fetch an <img>'s source).
Text {
    property real pixelSize: 12
    color: DS.textPrimary
    font.family: DS.fontFamily
    font.pointSize: DS.pt(pixelSize)
    renderType: Text.QtRendering
    textFormat: Text.PlainText
}
