pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The colour picker: the pick button, the newest colour as a swatch with its hex, rgb and hsl
// rows, and the older colours as a grid of swatches. Every row and swatch copies its text,
// confirmed by a check for 1.4 s. ColorPickerViewState decides what shows.
Item {
    id: view
    objectName: "colorPickerView"
    required property color accent
    property alias viewState: picker

    readonly property var pipette: ["m2 22 1-1h3l9-9", "M3 21v-3l9-9",
        "M15 6l3.4-3.4a2.1 2.1 0 0 1 3 3L18 9l.4.4a2.1 2.1 0 1 1-3 3l-3.8-3.8a2.1 2.1 0 1 1 3-3l.4.4z"]
    readonly property var checkGlyph: ["M20 6L9 17l-5-5"]
    readonly property var copyGlyph: ["M20 9H11a2 2 0 0 0-2 2v9a2 2 0 0 0 2 2h9a2 2 0 0 0 2-2V11a2 2 0 0 0-2-2z",
        "M5 15H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2h9a2 2 0 0 1 2 2v1"]
    readonly property var current: ColorPickerStore.current

    function tint(alpha) {
        return Qt.rgba(view.accent.r, view.accent.g, view.accent.b, alpha)
    }

    ColorPickerViewState {
        id: picker
    }

    Column {
        anchors.fill: parent
        spacing: 12

        Item {
            width: parent.width
            height: 32
            Rectangle {
                id: pickButton
                objectName: "pickButton"
                readonly property bool enabled: ColorPickerStore.canPick
                width: pickRow.implicitWidth + 28
                height: 32
                radius: height / 2
                opacity: enabled ? 1 : 0.4
                color: view.tint(0.14)
                border.color: view.tint(0.34)
                border.width: 1
                Row {
                    id: pickRow
                    anchors.centerIn: parent
                    spacing: 7
                    LucideIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        paths: view.pipette
                        size: 14
                        weight: 2
                        color: view.accent
                    }
                    HalynText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Pick a color")
                        pixelSize: 13
                        font.weight: Font.Bold
                        color: view.accent
                    }
                }
                HoverRegion { id: pickHover; anchors.fill: parent }
                MouseArea {
                    anchors.fill: parent
                    enabled: pickButton.enabled
                    onClicked: ColorPickerStore.pick()
                }
                ToolTipText {
                    shown: pickHover.hovered && !pickButton.enabled
                    text: qsTr("Color picking needs an X11 session")
                }
            }
            Rectangle {
                objectName: "clearButton"
                visible: picker.showsClear
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: clearText.implicitWidth + 20
                height: 26
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.06)
                HalynText {
                    id: clearText
                    anchors.centerIn: parent
                    text: qsTr("Clear")
                    pixelSize: 11.5
                    font.weight: Font.DemiBold
                    color: DS.textTertiary
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: ColorPickerStore.clear()
                }
            }
        }

        // Empty picker.
        Item {
            visible: picker.showsEmpty
            width: parent.width
            height: parent.height - 44
            Column {
                anchors.centerIn: parent
                width: parent.width
                spacing: 6
                LucideIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 26
                    height: 26
                    paths: view.pipette
                    size: 26
                    weight: 1.8
                    color: DS.textTertiary
                }
                HalynText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Pick any color on your screen")
                    pixelSize: 12.5
                    font.weight: Font.DemiBold
                    color: DS.textSecondary
                }
                HalynText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(300, parent.width)
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: qsTr("Hit Pick a color, then click anywhere on screen. Halyn copies the hex and keeps a history.")
                    pixelSize: 10.5
                    color: DS.textTertiary
                }
            }
        }

        // The newest colour.
        Row {
            objectName: "currentCard"
            visible: picker.showsCard
            width: parent.width
            height: 92
            spacing: 12
            Item {
                width: 92
                height: 92
                SoftShadow {
                    id: glow
                    anchors.fill: swatch
                    anchors.margins: -glow.padding
                    radius: 16
                    blur: 7
                    color: Qt.rgba(swatch.color.r, swatch.color.g, swatch.color.b, 0.5)
                }
                Rectangle {
                    id: swatch
                    anchors.fill: parent
                    radius: 16
                    color: view.current.color ?? "transparent"
                    border.color: Qt.rgba(1, 1, 1, 0.14)
                    border.width: 1
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 104
                spacing: 6
                ValueRow { text: view.current.hex ?? ""; big: true }
                ValueRow { text: view.current.rgb ?? "" }
                ValueRow { text: view.current.hsl ?? "" }
            }
        }

        // The older colours.
        Column {
            objectName: "recent"
            visible: picker.showsRecent
            width: parent.width
            spacing: 6
            SectionLabel {
                width: parent.width
                title: qsTr("Recent")
            }
            Grid {
                id: grid
                width: parent.width
                columns: picker.columns
                spacing: 6
                readonly property real cellWidth: (width - (columns - 1) * spacing) / columns
                Repeater {
                    model: ColorPickerStore.history
                    delegate: Item {
                        id: cell
                        required property int index
                        required property string hex
                        required property color color
                        required property bool light
                        visible: index > 0
                        width: index > 0 ? grid.cellWidth : 0
                        height: index > 0 ? 26 : 0
                        Rectangle {
                            objectName: "swatch_" + cell.hex
                            visible: cell.index > 0
                            width: grid.cellWidth
                            height: 26
                            radius: 7
                            color: cell.color
                            border.color: Qt.rgba(1, 1, 1, 0.1)
                            border.width: 0.5
                            LucideIcon {
                                anchors.centerIn: parent
                                visible: picker.copied === cell.hex
                                width: 11
                                height: 11
                                paths: view.checkGlyph
                                size: 11
                                weight: 2.5
                                color: cell.light ? "black" : "white"
                            }
                            HoverRegion { id: swatchHover; anchors.fill: parent }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: picker.copy(cell.hex)
                            }
                            ToolTipText { shown: swatchHover.hovered; text: cell.hex }
                        }
                    }
                }
            }
        }
    }

    component ValueRow: Rectangle {
        id: row
        required property string text
        property bool big: false
        readonly property bool copied: picker.copied === text && text.length > 0
        width: parent ? parent.width : 0
        height: big ? 34 : 26
        radius: 7
        color: Qt.rgba(1, 1, 1, 0.05)
        HalynText {
            anchors.left: parent.left
            anchors.leftMargin: 11
            anchors.verticalCenter: parent.verticalCenter
            text: row.text
            font.family: "monospace"
            pixelSize: row.big ? 19 : 12.5
            font.weight: row.big ? Font.DemiBold : Font.Medium
            color: row.big ? DS.textPrimary : DS.textSecondary
        }
        LucideIcon {
            anchors.right: parent.right
            anchors.rightMargin: 11
            anchors.verticalCenter: parent.verticalCenter
            width: row.big ? 12 : 10
            height: width
            paths: row.copied ? view.checkGlyph : view.copyGlyph
            size: width
            weight: 2
            color: row.copied ? DS.batteryGreen : DS.textTertiary
        }
        MouseArea {
            anchors.fill: parent
            onClicked: picker.copy(row.text)
        }
    }
}
