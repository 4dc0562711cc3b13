import QtQuick
import Halyn
import Halyn.Ui

// The Plan hub's calendar module: List shows the meetings segment; Month a month grid with
// dots on the days that hold events beside the agenda of the selected day. Made anew on every
// visit, so it starts in List on today; CalendarViewState decides everything it shows.
Item {
    id: root
    objectName: "calendarView"
    property NotchViewModel vm: null
    readonly property CalendarViewState calendar: calendarState

    CalendarViewState {
        id: calendarState
    }
    Component.onCompleted: calendarState.shown()

    Column {
        anchors.fill: parent
        spacing: 8

        Item {
            id: header
            width: parent.width
            height: Math.max(modePicker.implicitHeight, 22)

            HalynSeg {
                id: modePicker
                objectName: "calendarMode"
                anchors.verticalCenter: parent.verticalCenter
                options: [qsTr("List"), qsTr("Month")]
                values: [CalendarViewState.List, CalendarViewState.Month]
                selection: calendarState.mode
                size: 11
                onSelected: value => calendarState.mode = value
            }
            HalynText {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: calendarState.mode !== CalendarViewState.Month
                text: calendarState.todayMonthTitle
                pixelSize: 11
                font.weight: Font.DemiBold
                color: DS.textSecondary
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: calendarState.mode === CalendarViewState.Month
                spacing: 2

                Item {
                    width: todayButton.visible ? todayButton.width + 4 : 0
                    height: 22
                    clip: true
                    Behavior on width { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
                    Rectangle {
                        id: todayButton
                        objectName: "todayButton"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !calendarState.isCurrentMonth
                        width: todayLabel.implicitWidth + 16
                        height: 20
                        radius: height / 2
                        color: Qt.rgba(1, 1, 1, 0.08)
                        HalynText {
                            id: todayLabel
                            anchors.centerIn: parent
                            text: qsTr("Today")
                            pixelSize: 10
                            font.weight: Font.DemiBold
                            color: DS.textSecondary
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: calendarState.jumpToToday()
                        }
                    }
                }
                CalendarChevron {
                    objectName: "monthBack"
                    paths: Lucide.chevL
                    onClicked: calendarState.shiftMonth(-1)
                }
                HalynText {
                    objectName: "monthTitle"
                    width: Math.max(110, implicitWidth)
                    height: 22
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: calendarState.monthTitle
                    pixelSize: 11
                    font.weight: Font.DemiBold
                    color: DS.textSecondary
                }
                CalendarChevron {
                    objectName: "monthForward"
                    paths: Lucide.chevR
                    onClicked: calendarState.shiftMonth(1)
                }
            }
        }

        Loader {
            id: pane
            width: parent.width
            height: parent.height - header.height - parent.spacing
            // Built anew on every switch, so the list's composer starts closed each time.
            function load() {
                if (calendarState.mode === CalendarViewState.Month)
                    setSource("CalendarMonthPanes.qml", { calendar: calendarState })
                else
                    setSource("MeetingsSegment.qml", { vm: root.vm })
            }
            Component.onCompleted: load()
            Connections {
                target: calendarState
                function onModeChanged() { pane.load() }
            }
        }
    }
}
