import QtQuick
import Halyn
import Halyn.Ui

// The day-progress module as the Plan hub shows it (see CalendarFixtures for the variants).
Item {
    width: 560
    height: 300

    DayProgressView {
        anchors.fill: parent
        anchors.margins: 10
    }
}
