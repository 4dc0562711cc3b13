pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn

// A one-month calendar card with month navigation. A tap on an enabled day changes only the
// calendar day of `selection` (hour and minute kept) and reports it through picked; days
// before `lowerBound` (a Date, or undefined) are dimmed and do not react. The month shown
// starts at the selection's and then moves only with the chevrons. With `closable` the header
// ends with a close button (closeRequested).
Item {
    id: root
    property date selection
    property var lowerBound: undefined
    property color accent: DS.Accent.plan
    property bool closable: false
    // 1 = Sunday … 7 = Saturday; 0 takes the locale's first weekday.
    property int firstWeekday: 0
    signal picked(date selection)
    signal closeRequested()

    implicitWidth: 320
    implicitHeight: content.implicitHeight + 16

    MiniMonthGridModel {
        id: grid
        selection: root.selection
        lowerBound: root.lowerBound ? root.lowerBound : new Date(NaN)
        firstWeekday: root.firstWeekday
        onPicked: (date) => {
            // Reported first, so a host that binds `selection` keeps its binding.
            root.picked(date)
            if (root.selection.getTime() !== date.getTime())
                root.selection = date
        }
    }

    component IconButton: Item {
        id: button
        property var paths: []
        signal clicked()
        implicitWidth: 24
        implicitHeight: 22
        RoundedSurface {
            anchors.fill: parent
            radius: 7
            color: Qt.rgba(1, 1, 1, 0.07)
        }
        LucideIcon {
            anchors.centerIn: parent
            width: 10
            height: 10
            paths: button.paths
            size: 10
            weight: 2.2
            color: DS.textSecondary
        }
        MouseArea {
            anchors.fill: parent
            onClicked: button.clicked()
        }
    }

    RoundedSurface {
        id: card
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, 320)
        height: root.height
        radius: 11
        color: Qt.rgba(1, 1, 1, 0.04)
    }

    Column {
        id: content
        x: card.x + 10
        y: 8
        width: card.width - 20
        spacing: 5

        RowLayout {
            width: parent.width
            spacing: 3
            HalynText {
                leftPadding: 2
                text: grid.title
                pixelSize: 11.5
                font.weight: Font.DemiBold
                color: DS.textPrimary
            }
            Item { Layout.fillWidth: true }
            IconButton { paths: ["M15 18l-6-6 6-6"]; onClicked: grid.shift(-1) }
            IconButton { paths: ["M9 18l6-6-6-6"]; onClicked: grid.shift(1) }
            IconButton {
                id: closeButton
                objectName: "monthGridClose"
                visible: root.closable
                Layout.leftMargin: 3
                paths: ["M18 6L6 18", "M6 6l12 12"]
                onClicked: root.closeRequested()
                HoverRegion { id: closeHover; anchors.fill: parent }
                ToolTipText { shown: closeHover.hovered; text: qsTr("Close") }
            }
        }

        Column {
            id: month
            width: parent.width
            spacing: 3
            readonly property real cellWidth: (width - 6 * 2) / 7

            // Named by id, not through `parent`: a delegate outlives its parent for a moment
            // when the grid goes, and its bindings run once more.
            Row {
                spacing: days.columnSpacing
                Repeater {
                    model: grid.weekdaySymbols
                    HalynText {
                        required property string modelData
                        width: month.cellWidth
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        pixelSize: 8.5
                        font.weight: Font.DemiBold
                        color: DS.textTertiary
                    }
                }
            }
            Grid {
                id: days
                columns: 7
                columnSpacing: 2
                rowSpacing: 2
                Repeater {
                    model: grid.cells
                    Item {
                        id: cell
                        required property var modelData
                        readonly property bool isDay: cell.modelData.day > 0
                        readonly property bool disabled: cell.modelData.disabled
                        objectName: isDay ? "day" + cell.modelData.day : ""
                        width: month.cellWidth
                        height: 20
                        Rectangle {
                            anchors.centerIn: parent
                            visible: cell.isDay && cell.modelData.selected
                            width: 19
                            height: 19
                            radius: 9.5
                            color: root.accent
                        }
                        HalynText {
                            anchors.centerIn: parent
                            visible: cell.isDay
                            text: cell.isDay ? Number(cell.modelData.day).toLocaleString(Qt.locale(), "f", 0) : ""
                            pixelSize: 10.5
                            font.weight: cell.modelData.selected || cell.modelData.today ? Font.Bold : Font.Normal
                            color: cell.modelData.disabled ? Qt.rgba(DS.textTertiary.r, DS.textTertiary.g, DS.textTertiary.b, DS.textTertiary.a * 0.4)
                                 : cell.modelData.selected ? "white"
                                 : cell.modelData.today ? root.accent
                                 : DS.textSecondary
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: cell.isDay && !cell.modelData.disabled
                            onClicked: grid.tap(cell.modelData.day)
                        }
                    }
                }
            }
        }
    }
}
