import QtQuick
import Halyn.Ui

// The notch panel window (780 x 418) with the notch at its top centre; see NotchFixtures for
// the variants (pill, full, hidden, music, activity, hardware, open).
Item {
    width: 780
    height: 418

    NotchRootView {
        anchors.fill: parent
        vm: notchFixture.vm
        settings: notchFixture.settings
        music: notchFixture.music
        activities: notchFixture.activities
        power: notchFixture.power
    }
}
