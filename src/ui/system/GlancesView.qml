pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn

// The glances module: the gauges, the cards row and the strip, each holding the parts the
// features registered for it, left to right. Only registered parts are made; while shown the
// frame watches what they sample, and each part reads and refreshes its own state.
Item {
    id: view
    objectName: "glances"

    GlancesViewModel {
        id: glances
        shown: view.visible
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            objectName: "gauges"
            visible: gaugeParts.count > 0
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                id: gaugeParts
                model: GlancesParts.bodies(GlancesSlot.Gauges)
                delegate: Loader {
                    required property url modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    source: modelData
                }
            }
        }
        RowLayout {
            objectName: "cards"
            visible: cardParts.count > 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8
            Repeater {
                id: cardParts
                model: GlancesParts.bodies(GlancesSlot.Cards)
                delegate: Loader {
                    required property url modelData
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredWidth: 1
                    source: modelData
                }
            }
        }
        RowLayout {
            objectName: "strip"
            visible: leadingParts.count + trailingParts.count > 0
            Layout.fillWidth: true
            // Its parts fill its height, yet it keeps its own: the cards row takes the rest.
            Layout.fillHeight: false
            Layout.preferredHeight: 20
            spacing: 11
            Repeater {
                id: leadingParts
                model: GlancesParts.bodies(GlancesSlot.StripLeading)
                delegate: Loader {
                    required property url modelData
                    Layout.fillHeight: true
                    source: modelData
                }
            }
            Item { Layout.fillWidth: true }
            Repeater {
                id: trailingParts
                model: GlancesParts.bodies(GlancesSlot.StripTrailing)
                delegate: Loader {
                    required property url modelData
                    Layout.fillHeight: true
                    source: modelData
                }
            }
        }
    }
}
