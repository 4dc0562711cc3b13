import QtQuick
import Halyn
import Halyn.Ui

// The tasks segment as the to-do module shows it (see PlanFixtures for the variants).
Item {
    property HoverBus hoverBus: planFixture.hoverBus
    // The module area of the open panel below the tab bar, with a margin.
    width: 587
    height: 240

    TasksSegment {
        anchors.fill: parent
        anchors.margins: 10
    }
}
