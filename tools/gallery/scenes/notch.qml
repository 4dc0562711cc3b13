import QtQuick
import Halyn.Ui

// The notch panel window with the notch at its top centre; see NotchFixtures for the variants
// (pill, full, hidden, music, activity, hardware, open). The notch's outline with the room for
// its shadow frames the scene.
Item {
    readonly property string galleryFrame: "notchBody"
    width: notchFixture.vm.panelSize.width
    height: notchFixture.vm.panelSize.height

    NotchRootView {
        anchors.fill: parent
        vm: notchFixture.vm
    }
}
