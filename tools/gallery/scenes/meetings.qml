import QtQuick
import Halyn
import Halyn.Ui

// The upcoming-meetings segment as the calendar module's list shows it (see MeetingsFixtures
// for the variants).
Item {
    property HoverBus hoverBus: meetingFixture.hoverBus
    width: 540
    height: 320

    MeetingsSegment {
        anchors.fill: parent
        anchors.margins: 10
    }
}
