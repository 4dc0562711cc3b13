import QtQuick
import Halyn.Ui

// The notch panel window with the notch at its top centre; see NotchFixtures for the variants
// (pill, full, hidden, music, activity, hardware, open).
Item {
    width: notchFixture.vm.panelSize.width
    height: notchFixture.vm.panelSize.height

    NotchRootView {
        anchors.fill: parent
        vm: notchFixture.vm
    }
}
