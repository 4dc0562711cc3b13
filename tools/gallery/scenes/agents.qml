import QtQuick
import Halyn.Ui

// The agents module at its size in the open panel. See AgentsFixtures.cpp for the variants.
Item {
    width: 560
    height: 260
    DeveloperView {
        anchors.fill: parent
    }
}
