import QtQuick
import Halyn
import Halyn.Ui

// The calendar module as the Plan hub shows it (see CalendarFixtures for the variants).
Item {
    property HoverBus hoverBus: calendarFixture.hoverBus
    width: 560
    height: 300

    CalendarView {
        anchors.fill: parent
        anchors.margins: 10
    }
}
