import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The Glances strip's network part: download and upload rates with their sparklines on one
// scale.
RowLayout {
    id: strip
    objectName: "netStrip"
    spacing: 11

    SystemGlance {
        id: system
    }
    RateGroup {
        icon: Lucide.arrowDown
        text: system.downRate
        tint: DS.Accent.glances
    }
    RateGroup {
        icon: Lucide.arrowUp
        text: system.upRate
        tint: DS.textSecondary
    }
    Item {
        objectName: "sparklines"
        visible: system.showsSparklines
        Layout.preferredWidth: 78
        Layout.preferredHeight: 16
        Sparkline {
            anchors.fill: parent
            values: system.upHistory
            color: DS.textSecondary
            lineWidth: 1.3
            domain: [0, system.sparkTop]
            enabled: false
        }
        Sparkline {
            anchors.fill: parent
            values: system.downHistory
            color: DS.Accent.glances
            lineWidth: 1.3
            domain: [0, system.sparkTop]
            enabled: false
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
