import QtQuick
import Halyn
import Halyn.Ui

// The shelf module at its size in the open panel. See ShelfFixtures.cpp for the variants.
Item {
    width: 560
    height: 250
    // Its menus stay inside the scene, as inside the panel's body.
    HelpTextArea.topFillet: 0
    ShelfView {
        anchors.fill: parent
        dropTargeted: shelfDropTargeted
    }
}
