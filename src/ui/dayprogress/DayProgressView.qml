pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The day-progress module: today's events and reminders on one timeline beside a summary of
// the day. Everything it shows comes from DayProgressModel over the meetings model and the
// reminders store; it only expands a row's title on a tap.
Item {
    id: root
    objectName: "dayProgressView"

    DayProgressModel {
        id: day
    }
    Component.onCompleted: day.show()

    Row {
        anchors.fill: parent
        spacing: 16

        Column {
            id: summary
            width: 118
            spacing: 8
            SectionLabel {
                width: parent.width
                title: qsTr("Today")
            }
            // Today's weekday over its date: each fits the column on its own.
            Column {
                width: parent.width
                HalynText {
                    objectName: "dayProgressWeekday"
                    width: parent.width
                    text: day.weekdayText
                    pixelSize: 12.5
                    font.weight: Font.DemiBold
                    color: DS.textPrimary
                    elide: Text.ElideRight
                }
                HalynText {
                    objectName: "dayProgressDate"
                    width: parent.width
                    text: day.dayText
                    pixelSize: 12.5
                    font.weight: Font.DemiBold
                    color: DS.textPrimary
                    elide: Text.ElideRight
                }
            }
            Column {
                width: parent.width
                spacing: 5
                topPadding: 2
                HalynText {
                    objectName: "dayProgressText"
                    text: qsTr("%1 of %2 done").arg(day.done).arg(day.total)
                    pixelSize: 10.5
                    color: DS.textSecondary
                }
                Item {
                    width: parent.width
                    height: 5
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: Qt.rgba(1, 1, 1, 0.10)
                    }
                    Rectangle {
                        height: parent.height
                        // A sliver shows even with nothing done.
                        width: Math.max(day.fraction * parent.width, 3)
                        radius: height / 2
                        color: DS.Accent.plan
                    }
                }
            }
            Column {
                width: parent.width
                spacing: 6
                topPadding: 6
                DayProgressCount {
                    width: parent.width
                    icon: Lucide.calendar
                    label: qsTr("Events")
                    count: day.eventCount
                    tint: DS.Accent.plan
                }
                DayProgressCount {
                    width: parent.width
                    icon: Lucide.checklist
                    label: qsTr("Reminders")
                    count: day.total
                    tint: DS.warningOrange
                }
            }
        }

        Rectangle {
            width: 1
            height: parent.height
            color: Qt.rgba(1, 1, 1, 0.07)
        }

        Item {
            width: parent.width - summary.width - 1 - 2 * parent.spacing
            height: parent.height

            PlanEmpty {
                anchors.fill: parent
                visible: day.count === 0
                icon: Lucide.activity
                title: qsTr("Nothing scheduled")
                subtitle: qsTr("Calendar events and today's reminders appear here.")
            }
            ListView {
                id: timeline
                objectName: "dayProgressTimeline"
                anchors.fill: parent
                visible: day.count > 0
                clip: true
                spacing: 13
                bottomMargin: 4
                boundsBehavior: Flickable.StopAtBounds
                model: day.items
                delegate: DayProgressRow {
                    width: timeline.width
                }
            }
        }
    }
}
