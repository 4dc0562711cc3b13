import QtQuick
import Halyn
import Halyn.Ui

// Sparklines (own range, fixed domain, flat, too short) and gauge rings at ok, warn, high,
// over 100 %, below 0 and without a value, framed with room for the rings' glow.
Column {
    spacing: 14
    padding: 12
    width: 660 + 2 * padding

    component Caption: HalynText { pixelSize: 10; color: DS.textTertiary }

    Row {
        spacing: 16
        Repeater {
            model: [
                { title: "own range", values: [0.2, 0.5, 0.35, 0.8, 0.6, 0.9, 0.4], domain: undefined, color: DS.Load.ok },
                { title: "domain 0…1, 2 clamps", values: [0.5, 2, 0.3, -1, 0.6], domain: [0, 1], color: DS.Accent.glances },
                { title: "flat", values: [0.5, 0.5], domain: undefined, color: DS.Load.warn },
                { title: "one value: nothing", values: [0.5], domain: undefined, color: DS.Load.high },
            ]
            Column {
                spacing: 4
                Caption { text: modelData.title }
                Rectangle {
                    width: 140
                    height: 36
                    color: "transparent"
                    border.color: DS.hairline
                    Sparkline {
                        anchors.fill: parent
                        values: modelData.values
                        domain: modelData.domain
                        color: modelData.color
                        lineWidth: 1.5
                    }
                }
            }
        }
    }
    Grid {
        columns: 3
        spacing: 10
        GaugeRing { width: 210; icon: Lucide.cpu; label: "CPU"; fraction: 0.549; history: [0.3, 0.42, 0.38, 0.51, 0.55]; detail: "8 cores · 3.1 GHz" }
        GaugeRing { width: 210; icon: Lucide.ram; label: "Memory"; fraction: 0.55; history: [0.5, 0.52, 0.53, 0.55, 0.55]; detail: "8.8 of 16 GB" }
        GaugeRing { width: 210; icon: Lucide.disk; label: "Disk"; fraction: 0.8; history: [0.7, 0.8]; detail: "a very long detail line that has to shrink before it is cut" }
        GaugeRing { width: 210; icon: Lucide.battery; label: "Over"; fraction: 1.3; history: [] }
        GaugeRing { width: 210; icon: Lucide.activity; label: "Below"; fraction: -0.2; history: [0.1] }
        GaugeRing { width: 210; icon: Lucide.cloud; label: "No value"; history: [0.2, 0.4, 0.3]; detail: "waiting" }
    }
}
