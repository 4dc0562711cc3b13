import QtQuick
import Halyn
import Halyn.Ui

// The tasks segment as the to-do module shows it (see PlanFixtures for the variants).
Item {
    property HoverBus hoverBus: planFixture.hoverBus
    width: 560
    height: 300

    TasksSegment {
        anchors.fill: parent
        anchors.margins: 10
    }
}
