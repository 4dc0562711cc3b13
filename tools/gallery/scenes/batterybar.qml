import QtQuick
import Halyn.Ui

// The device battery bar at the levels and charge states whose looks differ (see
// DevicesFixtures for the cases).
Column {
    padding: 12
    spacing: 8

    Repeater {
        model: batteryBarCases
        Row {
            required property var modelData
            spacing: 10
            HalynText {
                width: 110
                text: parent.modelData.label
                pixelSize: 11
                color: "white"
            }
            DeviceBatteryBar {
                level: parent.modelData.level
                charge: parent.modelData.charge
            }
        }
    }
}
