import QtQuick
import Halyn.Ui

// The Bluetooth module at its size in the open panel. See DevicesFixtures.cpp.
Item {
    width: 560
    // Tall enough for both sections of the fullest variant.
    height: 330
    BluetoothView {
        anchors.fill: parent
    }
}
