import QtQuick
import Halyn
import Halyn.Ui

// The open panel as the root view draws it: its black body in the open outline (which frames the
// scene), the content clipped to the body and help texts kept inside it. See
// OpenPanelFixtures.cpp for the variants.
Item {
    readonly property string galleryFrame: "panelBody"
    width: 700
    height: 340

    NotchShapeItem {
        objectName: "panelBody"
        x: 20
        width: 660
        height: openPanelFixture.vm.currentOpenSize.height
        topFillet: 11
        bottomRadius: 22
        color: "black"
    }

    Item {
        x: 20
        width: 660
        height: openPanelFixture.vm.currentOpenSize.height
        clip: true
        HelpTextArea.topFillet: 11
        HelpTextArea.bottomRadius: 22

        ExpandedView {
            objectName: "expandedView"
            vm: openPanelFixture.vm
        }
    }
}
