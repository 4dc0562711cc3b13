import QtQuick
import Halyn
import Halyn.Ui

// A card with an icon tile, a caption, the value's readout and a full-width bar for a value in
// 0…1. Every drag step is reported by `moved`; the host writes the setting, so the readout
// follows the drag.
DepthCard {
    id: root
    property var icon: []
    property string label
    property color tone
    property real value: 0
    property string readout
    signal moved(real value)

    implicitHeight: column.implicitHeight + 20

    Item {
        anchors.fill: parent
        Column {
            id: column
            x: 11
            y: 10
            width: parent.width - 22
            spacing: 9
            Item {
                width: parent.width
                height: 28
                Item {
                    id: tile
                    width: 28
                    height: 28
                    RoundedSurface {
                        anchors.fill: parent
                        radius: 7
                        color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.14)
                    }
                    LucideIcon {
                        anchors.centerIn: parent
                        width: 14
                        height: 14
                        paths: root.icon
                        size: 14
                        weight: 1.9
                        color: root.tone
                    }
                }
                HalynText {
                    anchors.left: tile.right
                    anchors.leftMargin: 11
                    anchors.right: readoutText.left
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.label
                    pixelSize: 12
                    font.weight: Font.Medium
                    color: DS.textPrimary
                    elide: Text.ElideRight
                }
                HalynText {
                    id: readoutText
                    objectName: "readout"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.readout
                    pixelSize: 11.5
                    font.weight: Font.DemiBold
                    font.family: "monospace"
                    color: root.tone
                }
            }
            HalynScrubber {
                objectName: "scrubber"
                width: parent.width
                value: root.value
                fill: root.tone
                glow: false
                onMoved: (value) => root.moved(value)
                onCommitted: (value) => root.moved(value)
            }
        }
    }
}
