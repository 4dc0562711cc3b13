import QtQuick
import Halyn
import Halyn.Ui

// The world-clock module at its size in the open panel. See WorldClockFixtures.cpp.
Item {
    property HoverBus hoverBus: worldClockFixture.hoverBus
    width: 560
    height: 262
    WorldClockView {
        anchors.fill: parent
        accent: DS.Accent.plan
    }
}
