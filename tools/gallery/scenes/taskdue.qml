import QtQuick
import Halyn.Ui

// The closed notch announcing a task that fell due (see PlanFixtures), cut to the notch's
// neighbourhood.
Item {
    width: 420
    height: 56
    clip: true

    NotchRootView {
        x: (parent.width - width) / 2
        y: 0
        vm: planFixture.vm
    }
}
