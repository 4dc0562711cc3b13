import QtQuick
import Halyn
import Halyn.Ui

// The meeting banner as the open panel shows it (see MeetingsFixtures for the variants).
Item {
    property HoverBus hoverBus: meetingFixture.hoverBus
    width: 640
    height: 64

    MeetingBanner {
        x: 10
        y: 10
        width: 622
        height: 44
        meeting: meetingFixture.meeting
    }
}
