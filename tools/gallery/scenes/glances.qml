import QtQuick
import Halyn.Ui

// The glances module at its size in the open panel. See GlancesFixtures.cpp.
Item {
    width: 560
    height: 250
    GlancesView {
        anchors.fill: parent
    }
}
