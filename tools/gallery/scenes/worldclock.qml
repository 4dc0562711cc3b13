import QtQuick
import Halyn
import Halyn.Ui

// The world-clock module at its size in the open panel. See WorldClockFixtures.cpp.
Item {
    property HoverBus hoverBus: worldClockFixture.hoverBus
    width: 567
    height: 220
    WorldClockView {
        anchors.fill: parent
        accent: DS.Accent.plan
    }
}
