import QtQuick
import Halyn.Ui

// The closed notch with a device notice in its wings (see DevicesFixtures for the variants),
// cut to the notch's neighbourhood.
Item {
    width: 420
    height: 56
    clip: true

    NotchRootView {
        x: (parent.width - width) / 2
        y: 0
        vm: deviceFixture.vm
    }
}
