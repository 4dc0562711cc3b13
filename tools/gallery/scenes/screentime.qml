import QtQuick
import Halyn.Ui

// The screen-time module at its size in the open panel. See ScreenTimeFixtures.cpp.
Item {
    width: 560
    height: 250
    ScreenTimeView {
        anchors.fill: parent
    }
}
