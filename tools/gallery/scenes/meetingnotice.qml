import QtQuick
import Halyn.Ui

// The closed notch with the meeting notice (see NoticeFixtures for the variants), cut to the
// notch's neighbourhood.
Item {
    width: 420
    height: 56
    clip: true

    NotchRootView {
        x: (parent.width - width) / 2
        y: 0
        vm: noticeFixture.vm
    }
}
