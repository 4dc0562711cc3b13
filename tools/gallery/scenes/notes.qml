import QtQuick
import Halyn
import Halyn.Ui

// The notes segment as the notes module shows it (see PlanFixtures for the variants).
Item {
    property HoverBus hoverBus: planFixture.hoverBus
    width: 560
    height: 300

    NotesSegment {
        anchors.fill: parent
        anchors.margins: 10
    }
}
