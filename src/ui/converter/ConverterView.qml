pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The unit converter: dimension chips, the typed number over the converted one, each with its
// unit button, and the swap button between them. A unit button opens the picker card over the
// blurred module. ConverterState decides; the units outlive the view in the preferences.
Item {
    id: view
    objectName: "converterView"
    readonly property color accent: DS.Accent.glances
    property alias converterState: converter

    ConverterState {
        id: converter
    }
    // Escape closes the unit picker, not the panel.
    EscapeTaker {
        item: view
        active: converter.picking !== ConverterState.None
        onEscaped: converter.closePicker()
    }

    function tint(alpha) {
        return Qt.rgba(view.accent.r, view.accent.g, view.accent.b, alpha)
    }

    Column {
        id: main
        anchors.fill: parent
        spacing: 11
        // Dimmed, not blurred, under the picker: the software renderer has no blur.
        opacity: converter.picking === ConverterState.None ? 1 : 0.55
        Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }

        // Category row.
        Row {
            x: 14
            height: 28
            spacing: 7
            Canvas {
                anchors.verticalCenter: parent.verticalCenter
                width: 10
                height: 24
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.strokeStyle = view.tint(0.55)
                    ctx.lineWidth = 1.5
                    ctx.lineCap = "round"
                    ctx.lineJoin = "round"
                    ctx.beginPath()
                    ctx.moveTo(1.5, 0)
                    ctx.lineTo(1.5, 13)
                    ctx.lineTo(9, 13)
                    ctx.stroke()
                }
            }
            Rectangle {
                objectName: "chips"
                width: chips.implicitWidth + 4
                height: 28
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.05)
                border.color: Qt.rgba(1, 1, 1, 0.08)
                border.width: 1
                Row {
                    id: chips
                    anchors.centerIn: parent
                    Repeater {
                        model: [ConverterDimension.Length, ConverterDimension.Mass, ConverterDimension.Temperature]
                        delegate: Rectangle {
                            id: chip
                            required property int modelData
                            readonly property bool selected: converter.dimension === modelData
                            objectName: "chip" + modelData
                            width: chipText.implicitWidth + 26
                            height: 24
                            radius: height / 2
                            color: selected ? view.tint(0.16) : "transparent"
                            border.color: selected ? view.tint(0.35) : "transparent"
                            border.width: 1
                            HalynText {
                                id: chipText
                                anchors.centerIn: parent
                                text: converter.dimensionTitle(chip.modelData)
                                pixelSize: 11
                                font.weight: Font.DemiBold
                                color: chip.selected ? view.accent : DS.textSecondary
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: converter.selectDimension(chip.modelData)
                            }
                        }
                    }
                }
            }
        }

        ValueRow {
            side: ConverterState.From
        }

        Item {
            width: main.width
            height: 34
            Rectangle {
                objectName: "swapButton"
                anchors.centerIn: parent
                width: 34
                height: 34
                radius: 17
                color: Qt.rgba(1, 1, 1, 0.06)
                LucideIcon {
                    anchors.centerIn: parent
                    width: 15
                    height: 15
                    paths: ["M8 3L4 7l4 4", "M4 7h16", "M16 21l4-4-4-4", "M20 17H4"]
                    size: 15
                    weight: 2
                    color: DS.textSecondary
                }
                HoverRegion { id: swapHover; anchors.fill: parent }
                MouseArea {
                    anchors.fill: parent
                    onClicked: converter.swapUnits()
                }
                ToolTipText { shown: swapHover.hovered; text: qsTr("Swap units") }
            }
        }

        ValueRow {
            side: ConverterState.To
        }
    }

    // The picker over the module: a backdrop that closes it, and the card.
    Rectangle {
        id: backdrop
        objectName: "pickerBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.4)
        opacity: converter.picking === ConverterState.None ? 0 : 1
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
        MouseArea {
            anchors.fill: parent
            onClicked: converter.closePicker()
        }

        SoftShadow {
            id: cardShadow
            anchors.fill: card
            anchors.margins: -cardShadow.padding
            radius: 16
            blur: 9
            offsetY: 8
            color: Qt.rgba(0, 0, 0, 0.5)
            scale: card.scale
        }
        Rectangle {
            id: card
            objectName: "unitPicker"
            anchors.centerIn: parent
            width: Math.min(300, view.width - 32)
            height: cardColumn.implicitHeight + 30
            radius: 16
            color: DS.Depth.popover
            border.color: Qt.rgba(1, 1, 1, 0.1)
            border.width: 1
            scale: converter.picking === ConverterState.None ? 0.96 : 1
            Behavior on scale { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
            // Clicks on the card stay on the card.
            MouseArea { anchors.fill: parent }

            Column {
                id: cardColumn
                x: 15
                y: 15
                width: card.width - 30
                spacing: 10
                Item {
                    width: parent.width
                    height: 28
                    HalynText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: converter.picking === ConverterState.To ? qsTr("CONVERT TO") : qsTr("CONVERT FROM")
                        pixelSize: 9
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.5
                        color: DS.textTertiary
                    }
                    Rectangle {
                        objectName: "pickerClose"
                        anchors.right: parent.right
                        width: 28
                        height: 28
                        radius: 14
                        color: Qt.rgba(1, 1, 1, 0.07)
                        LucideIcon {
                            anchors.centerIn: parent
                            width: 11
                            height: 11
                            paths: ["M18 6L6 18", "M6 6l12 12"]
                            size: 11
                            weight: 2.2
                            color: DS.textSecondary
                        }
                        HoverRegion { id: closeHover; anchors.fill: parent }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: converter.closePicker()
                        }
                        ToolTipText { shown: closeHover.hovered; text: qsTr("Close") }
                    }
                }
                Grid {
                    id: grid
                    width: parent.width
                    spacing: 7
                    columns: Math.max(1, Math.floor((width + spacing) / (54 + spacing)))
                    readonly property real cellWidth: (width - (columns - 1) * spacing) / columns
                    Repeater {
                        model: converter.pickerSymbols
                        delegate: Rectangle {
                            id: cell
                            required property string modelData
                            required property int index
                            readonly property string unit: converter.picking === ConverterState.To ? converter.toUnit : converter.fromUnit
                            readonly property bool selected: modelData === unit
                            objectName: "unit_" + modelData
                            width: grid.cellWidth
                            height: 34
                            radius: height / 2
                            color: selected ? view.tint(0.16) : Qt.rgba(1, 1, 1, 0.06)
                            border.color: selected ? view.tint(0.35) : "transparent"
                            border.width: 1
                            HalynText {
                                anchors.centerIn: parent
                                text: converter.pickerLabels[cell.index] ?? ""
                                pixelSize: 13
                                font.weight: Font.DemiBold
                                color: cell.selected ? view.accent : DS.textPrimary
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: converter.pickUnit(cell.modelData)
                            }
                        }
                    }
                }
            }
        }
    }

    component ValueRow: Rectangle {
        id: row
        required property int side
        readonly property bool source: side === ConverterState.From
        objectName: source ? "fromRow" : "toRow"
        width: main.width
        height: 56
        radius: 11
        color: DS.Depth.l1Fill
        border.color: DS.Depth.l1Rim
        border.width: 1

        HalynTextField {
            id: field
            objectName: "input"
            placeholderText: "0"
            visible: row.source
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.right: unit.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: converter.input
            onTextEdited: converter.input = text
            focus: row.source
            clip: true
            font.pointSize: DS.pt(24)
            font.weight: Font.DemiBold
            Component.onCompleted: if (row.source) forceActiveFocus()
        }
        HalynText {
            id: result
            objectName: "result"
            readonly property bool noted: converter.note.length > 0
            visible: !row.source
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.right: unit.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: noted ? -7 : 0
            text: converter.result
            pixelSize: 24
            font.weight: Font.DemiBold
            color: view.accent
            elide: Text.ElideNone
            fontSizeMode: Text.HorizontalFit
            minimumPointSize: DS.pt(12)
        }
        HalynText {
            objectName: "note"
            visible: !row.source && result.noted
            anchors.left: result.left
            anchors.right: result.right
            anchors.top: result.bottom
            anchors.topMargin: -2
            text: converter.note
            pixelSize: 10
            font.weight: Font.Medium
            color: DS.textSecondary
            elide: Text.ElideRight
        }
        Rectangle {
            id: unit
            objectName: row.source ? "fromUnit" : "toUnit"
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: unitRow.implicitWidth + 26
            height: 36
            radius: height / 2
            color: view.tint(0.16)
            border.color: view.tint(0.3)
            border.width: 1
            Row {
                id: unitRow
                anchors.centerIn: parent
                spacing: 5
                HalynText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.source ? converter.fromLabel : converter.toLabel
                    pixelSize: 14
                    font.weight: Font.Bold
                    color: view.accent
                }
                LucideIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 11
                    height: 11
                    paths: ["M6 9l6 6 6-6"]
                    size: 11
                    weight: 2.6
                    color: view.accent
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: converter.openPicker(row.side)
            }
        }
    }
}
