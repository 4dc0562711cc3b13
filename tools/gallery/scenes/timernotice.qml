import QtQuick
import Halyn.Ui

// The closed notch with the timer notice (see TimerFixtures for the variants), cut to the
// notch's neighbourhood.
Item {
    width: 420
    height: 56
    clip: true

    NotchRootView {
        x: (parent.width - width) / 2
        y: 0
        vm: timerFixture.vm
    }
}
