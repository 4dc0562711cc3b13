import QtQuick
import Halyn
import Halyn.Ui

// The rail's hubs with their glyphs and, beside each, its tabs with label, glyph and accent
// (with music present, album colour from the fixture).
Column {
    spacing: 10
    Repeater {
        model: Hubs.all
        Row {
            id: hubRow
            required property int modelData
            spacing: 14
            Rectangle {
                width: 44
                height: 44
                radius: 22
                color: DS.Depth.l2Fill
                border.color: DS.Depth.l2Rim
                LucideIcon {
                    anchors.centerIn: parent
                    paths: Hubs.glyph(hubRow.modelData)
                    size: 20
                    weight: 1.8
                    color: DS.textPrimary
                }
            }
            HalynText {
                width: 70
                anchors.verticalCenter: parent.verticalCenter
                text: Hubs.label(hubRow.modelData)
                pixelSize: 13
            }
            Repeater {
                model: Hubs.modules(hubRow.modelData)
                Rectangle {
                    id: chip
                    required property int modelData
                    readonly property color accent: DS.panelAccent(modelData, designFixture.hasMusic, designFixture.albumAccent)
                    width: 150
                    height: 44
                    radius: 12
                    color: DS.Depth.l1Fill
                    border.color: Qt.rgba(accent.r, accent.g, accent.b, 0.5)
                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 12
                        spacing: 8
                        LucideIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            paths: Tabs.glyph(chip.modelData)
                            size: 16
                            weight: 2
                            color: chip.accent
                        }
                        HalynText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: Tabs.label(chip.modelData)
                            pixelSize: 12.5
                            color: DS.textSecondary
                        }
                    }
                }
            }
        }
    }
}
