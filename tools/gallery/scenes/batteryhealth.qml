import QtQuick
import Halyn.Ui

// The battery-health module at its size in the open panel, under the System hub's tab bar; "short"
// is the module under a taller header, where the tiles scroll. See DevicesFixtures.cpp.
Item {
    width: 567
    height: galleryVariant === "short" ? 180 : 220
    BatteryHealthView {
        anchors.fill: parent
    }
}
