import QtQuick
import Halyn.Ui

// The Quick Toggles module at its size in the open panel. See GlancesFixtures.cpp.
Item {
    width: 560
    height: 250
    QuickTogglesView {
        anchors.fill: parent
    }
}
