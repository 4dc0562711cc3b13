import QtQuick
import Halyn
import Halyn.Ui

// The colour picker at its size in the open panel, framed with room for the swatch's glow
// (blur 7: 21 pixels), which lies on the panel's body beside the module. See ToolsFixtures.cpp.
Item {
    readonly property int glowRoom: 21
    width: 560 + 2 * glowRoom
    height: 250 + 2 * glowRoom
    ColorPickerView {
        objectName: "colorpicker"
        x: parent.glowRoom
        y: parent.glowRoom
        width: 560
        height: 250
        accent: DS.Accent.translation
    }
}
