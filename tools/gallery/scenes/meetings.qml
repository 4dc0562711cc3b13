import QtQuick
import Halyn
import Halyn.Ui

// The upcoming-meetings segment as the calendar module's list shows it, at its size in the
// open panel (see MeetingsFixtures for the variants).
Item {
    property HoverBus hoverBus: meetingFixture.hoverBus
    width: 587
    height: 210

    MeetingsSegment {
        anchors.fill: parent
        anchors.margins: 10
    }
}
