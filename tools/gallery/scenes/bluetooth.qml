import QtQuick
import Halyn.Ui

// The Bluetooth module at its size in the open panel. See DevicesFixtures.cpp.
Item {
    width: 560
    height: 250
    BluetoothView {
        anchors.fill: parent
    }
}
