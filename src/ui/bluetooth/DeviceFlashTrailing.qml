import QtQuick
import Halyn
import Halyn.Ui

// Trailing wing of a device notice: the battery percentage in the notice's tint (empty when
// the device's level is unknown).
HalynText {
    property color tint: DS.textPrimary

    objectName: "deviceLevel"
    pixelSize: 11.5
    font.weight: Font.DemiBold
    color: tint
}
