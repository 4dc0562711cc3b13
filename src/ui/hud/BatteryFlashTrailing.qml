import QtQuick
import Halyn
import Halyn.Ui

// Trailing wing of a plug notice: the charge in percent, green while plugged in.
HalynText {
    property bool pluggedIn: false

    pixelSize: 12
    font.weight: Font.DemiBold
    color: pluggedIn ? DS.batteryGreen : DS.textPrimary
}
