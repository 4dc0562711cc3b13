import QtQuick
import Halyn
import Halyn.Ui

// The colour picker at its size in the open panel. See ToolsFixtures.cpp.
Item {
    width: 560
    height: 250
    ColorPickerView {
        objectName: "colorpicker"
        anchors.fill: parent
        accent: DS.Accent.translation
    }
}
