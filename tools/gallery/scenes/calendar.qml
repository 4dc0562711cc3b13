import QtQuick
import Halyn
import Halyn.Ui

// The calendar module as the Plan hub shows it (see CalendarFixtures for the variants).
Item {
    property HoverBus hoverBus: calendarFixture.hoverBus
    // The module area of the open panel below the tab bar, with a margin.
    width: 587
    height: 240

    CalendarView {
        anchors.fill: parent
        anchors.margins: 10
    }
}
