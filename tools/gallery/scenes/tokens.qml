import QtQuick
import Halyn
import Halyn.Ui

// The design tokens: white-alpha surfaces and text on the panel's black, the opaque colours,
// and the five animations plotted over their durations.
Column {
    id: sheet
    spacing: 18

    component Swatch: Column {
        property color swatch
        property string name
        spacing: 6
        width: 104
        Rectangle {
            width: 104
            height: 44
            radius: 10
            color: swatch
            border.color: DS.Depth.l1Rim
        }
        HalynText { text: name; pixelSize: 11; color: DS.textSecondary; width: 104; elide: Text.ElideRight }
    }

    component Heading: HalynText { pixelSize: 13; font.weight: Font.DemiBold }

    Rectangle {
        width: surfaces.width + 32
        height: surfaces.height + 32
        radius: 22
        color: "black"
        Column {
            id: surfaces
            x: 16
            y: 16
            spacing: 10
            Heading { text: "Depth and text (white at fixed opacities, on black)" }
            Flow {
                width: 8 * 114
                spacing: 10
                Swatch { swatch: DS.Depth.l1Fill; name: "Depth.l1Fill" }
                Swatch { swatch: DS.Depth.l1Rim; name: "Depth.l1Rim" }
                Swatch { swatch: DS.Depth.l2Fill; name: "Depth.l2Fill" }
                Swatch { swatch: DS.Depth.l2Rim; name: "Depth.l2Rim" }
                Swatch { swatch: DS.Depth.hoverFill; name: "Depth.hoverFill" }
                Swatch { swatch: DS.Depth.rimTop; name: "Depth.rimTop" }
                Swatch { swatch: DS.Depth.rimBottom; name: "Depth.rimBottom" }
                Swatch { swatch: DS.Depth.sweepBand; name: "Depth.sweepBand" }
                Swatch { swatch: DS.Depth.popover; name: "Depth.popover" }
                Swatch { swatch: DS.textPrimary; name: "textPrimary" }
                Swatch { swatch: DS.textSecondary; name: "textSecondary" }
                Swatch { swatch: DS.textTertiary; name: "textTertiary" }
                Swatch { swatch: DS.hairline; name: "hairline" }
                Swatch { swatch: DS.fill; name: "fill" }
            }
            Row {
                spacing: 18
                HalynText { text: "Primary 14"; pixelSize: 14; color: DS.textPrimary }
                HalynText { text: "Secondary 12.5"; pixelSize: 12.5; color: DS.textSecondary }
                HalynText { text: "Tertiary 11"; pixelSize: 11; color: DS.textTertiary }
                HalynText { text: "Caption 9.5"; pixelSize: 9.5; color: DS.textSecondary }
            }
        }
    }

    Heading { text: "Status, load and accents" }
    Flow {
        width: 8 * 114
        spacing: 10
        Swatch { swatch: DS.batteryGreen; name: "batteryGreen" }
        Swatch { swatch: DS.warningOrange; name: "warningOrange" }
        Swatch { swatch: DS.recordingRed; name: "recordingRed" }
        Swatch { swatch: DS.Load.ok; name: "Load.ok" }
        Swatch { swatch: DS.Load.warn; name: "Load.warn" }
        Swatch { swatch: DS.Load.high; name: "Load.high" }
        Swatch { swatch: DS.Accent.coral; name: "Accent.coral" }
        Swatch { swatch: DS.Accent.timer; name: "Accent.timer" }
        Swatch { swatch: DS.Accent.developer; name: "Accent.developer" }
        Swatch { swatch: DS.Accent.plan; name: "Accent.plan" }
        Swatch { swatch: DS.Accent.glances; name: "Accent.glances" }
        Swatch { swatch: DS.Accent.clipboard; name: "Accent.clipboard" }
        Swatch { swatch: DS.Accent.shelf; name: "Accent.shelf" }
        Swatch { swatch: DS.Accent.translation; name: "Accent.translation" }
        Swatch { swatch: DS.Accent.codeHost; name: "Accent.codeHost" }
    }

    Heading { text: "Animations (value over time; the longest is 0.7 s)" }
    Row {
        spacing: 14
        Repeater {
            model: [
                { name: "openSpring", anim: DS.openSpring },
                { name: "tabSpring", anim: DS.tabSpring },
                { name: "micro", anim: DS.micro },
                { name: "moduleSwitch", anim: DS.moduleSwitch },
                { name: "Accent.crossfade", anim: DS.Accent.crossfade }
            ]
            Column {
                id: plot
                required property var modelData
                spacing: 6
                Rectangle {
                    id: chart
                    width: 170
                    height: 110
                    radius: 10
                    color: DS.Depth.l1Fill
                    border.color: DS.Depth.l1Rim
                    readonly property real span: 700
                    // The target line, and the curve as dots.
                    Rectangle { x: 10; y: 20; width: 150; height: 1; color: DS.hairline }
                    Repeater {
                        model: 60
                        Rectangle {
                            required property int index
                            readonly property real t: index / 59
                            readonly property real ms: t * chart.span
                            readonly property real v: ms >= plot.modelData.anim.duration ? 1
                                : plot.modelData.anim.valueForProgress(ms / plot.modelData.anim.duration)
                            width: 3
                            height: 3
                            radius: 1.5
                            color: DS.Accent.plan
                            x: 10 + t * 150 - 1.5
                            y: 95 - v * 75 - 1.5
                        }
                    }
                }
                HalynText {
                    text: plot.modelData.name + "  " + plot.modelData.anim.duration + " ms"
                    pixelSize: 11
                    color: DS.textSecondary
                }
            }
        }
    }
}
