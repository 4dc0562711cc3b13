import QtQuick
import Halyn
import Halyn.Ui

// The unit converter at its size in the open panel. See ToolsFixtures.cpp.
Item {
    width: 560
    height: 250
    ConverterView {
        objectName: "converter"
        anchors.fill: parent
    }
}
