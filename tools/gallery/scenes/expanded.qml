import QtQuick
import Halyn
import Halyn.Ui

// The open panel on its black body (the root view draws the body; here a plain rounded
// rectangle stands in), which frames the scene. See OpenPanelFixtures.cpp for the variants.
Item {
    readonly property string galleryFrame: "panelBody"
    width: 700
    height: 340

    Rectangle {
        objectName: "panelBody"
        x: 20
        y: 0
        width: 660
        height: openPanelFixture.vm.currentOpenSize.height
        radius: 22
        color: "black"
    }

    ExpandedView {
        objectName: "expandedView"
        x: 20
        vm: openPanelFixture.vm
    }
}
