import QtQuick
import Halyn.Ui

// The battery-health module at its size in the open panel. See DevicesFixtures.cpp.
Item {
    width: 560
    height: 250
    BatteryHealthView {
        anchors.fill: parent
    }
}
