import QtQuick
import Halyn
import Halyn.Ui

// The audio-devices module at its size in the open panel. See AudioFixtures.cpp.
Item {
    width: 560
    height: 250
    AudioSwitcherView {
        anchors.fill: parent
        accent: DS.Accent.coral
    }
}
