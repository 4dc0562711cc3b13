import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The Glances strip's battery group: the computer's own battery, shown only where it has one.
RowLayout {
    id: group
    objectName: "battery"
    visible: glance.hasBattery
    spacing: 5

    BatteryGlance {
        id: glance
    }
    LucideIcon {
        objectName: "plug"
        visible: glance.showsPlug
        Layout.preferredWidth: 11
        Layout.preferredHeight: 11
        paths: Lucide.plug
        size: 11
        weight: 1.9
        color: DS.batteryGreen
    }
    DeviceBatteryBar {
        objectName: "batteryBar"
        level: glance.batteryPercent
        charge: glance.chargeState
    }
    HalynText {
        objectName: "batteryText"
        text: glance.batteryText
        pixelSize: 10
        font.weight: Font.DemiBold
        color: glance.batteryLow ? DS.recordingRed : DS.textSecondary
    }
}
