import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The glances strip: download and upload rates with their sparklines on one scale, and the
// computer's own battery where it has one.
RowLayout {
    id: strip
    objectName: "netStrip"
    required property GlancesViewModel glances
    spacing: 11

    RateGroup {
        icon: Lucide.arrowDown
        text: strip.glances.downRate
        tint: DS.Accent.glances
    }
    RateGroup {
        icon: Lucide.arrowUp
        text: strip.glances.upRate
        tint: DS.textSecondary
    }
    Item {
        objectName: "sparklines"
        visible: strip.glances.showsSparklines
        Layout.preferredWidth: 78
        Layout.preferredHeight: 16
        Sparkline {
            anchors.fill: parent
            values: strip.glances.upHistory
            color: DS.textSecondary
            lineWidth: 1.3
            domain: [0, strip.glances.sparkTop]
            enabled: false
        }
        Sparkline {
            anchors.fill: parent
            values: strip.glances.downHistory
            color: DS.Accent.glances
            lineWidth: 1.3
            domain: [0, strip.glances.sparkTop]
            enabled: false
        }
    }
    Item { Layout.fillWidth: true }
    RowLayout {
        objectName: "battery"
        visible: strip.glances.hasBattery
        spacing: 5
        LucideIcon {
            objectName: "plug"
            visible: strip.glances.showsPlug
            Layout.preferredWidth: 11
            Layout.preferredHeight: 11
            paths: Lucide.plug
            size: 11
            weight: 1.9
            color: DS.batteryGreen
        }
        DeviceBatteryBar {
            objectName: "batteryBar"
            level: strip.glances.batteryPercent
            charge: strip.glances.chargeState
        }
        HalynText {
            objectName: "batteryText"
            text: strip.glances.batteryText
            pixelSize: 10
            font.weight: Font.DemiBold
            color: strip.glances.batteryLow ? DS.recordingRed : DS.textSecondary
        }
    }

    component RateGroup: RowLayout {
        id: rate
        property var icon: []
        property string text
        property color tint
        spacing: 5
        LucideIcon {
            Layout.preferredWidth: 12
            Layout.preferredHeight: 12
            paths: rate.icon
            size: 12
            weight: 2
            color: rate.tint
        }
        HalynText {
            text: rate.text
            pixelSize: 10.5
            font.family: "monospace"
            font.weight: Font.DemiBold
            color: DS.textSecondary
        }
    }
}
