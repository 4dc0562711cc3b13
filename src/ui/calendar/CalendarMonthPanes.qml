pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The calendar's "Month" mode: the month grid beside the selected day's agenda.
Item {
    id: panes
    required property CalendarViewState calendar
    Column {
        id: grid
        width: panes.width - 12 - 1 - 12 - agenda.width
        spacing: 5
        Row {
            width: parent.width
            Repeater {
                model: panes.calendar.weekdaySymbols
                HalynText {
                    required property string modelData
                    width: grid.width / 7
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData
                    pixelSize: 9
                    font.weight: Font.DemiBold
                    color: DS.textTertiary
                }
            }
        }
        Grid {
            id: days
            columns: 7
            columnSpacing: 2
            rowSpacing: 3
            readonly property real cellWidth: Math.max(10, (grid.width - 6 * columnSpacing) / 7)
            Repeater {
                model: panes.calendar.cells
                CalendarDayCell {
                    required property var modelData
                    width: days.cellWidth
                    day: modelData.day
                    isToday: modelData.today
                    isSelected: modelData.selected
                    hasEvent: modelData.hasEvent
                    onPicked: panes.calendar.selectDay(day)
                }
            }
        }
    }
    Rectangle {
        x: grid.width + 12
        width: 1
        height: panes.height
        color: Qt.rgba(1, 1, 1, 0.07)
    }
    Item {
        id: agenda
        x: panes.width - width
        width: 198
        height: panes.height

        HalynText {
            id: agendaTitle
            objectName: "agendaTitle"
            x: 2
            width: parent.width - 2
            text: panes.calendar.agendaTitle
            pixelSize: 11
            font.weight: Font.DemiBold
            color: DS.textPrimary
            elide: Text.ElideRight
        }
        ListView {
            id: agendaList
            objectName: "agendaList"
            anchors.top: agendaTitle.bottom
            anchors.topMargin: 6
            width: parent.width
            height: parent.height - y
            visible: count > 0
            clip: true
            spacing: 5
            bottomMargin: 4
            boundsBehavior: Flickable.StopAtBounds
            model: panes.calendar.dayEvents
            delegate: CalendarAgendaRow {
                width: agendaList.width
            }
        }
        Column {
            objectName: "noEvents"
            anchors.top: agendaTitle.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            visible: agendaList.count === 0
            Item { width: 1; height: (parent.height - noEventsBody.height) / 2 }
            Column {
                id: noEventsBody
                width: parent.width
                spacing: 5
                LucideIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 18; height: 18; size: 18; weight: 1.6
                    paths: Lucide.calendar
                    color: DS.textTertiary
                }
                HalynText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("No events")
                    pixelSize: 10.5
                    color: DS.textTertiary
                }
            }
        }
    }
}
