import QtQuick
import Halyn
import Halyn.Ui

// The shelf module at its size in the open panel. See ShelfFixtures.cpp for the variants.
Item {
    width: 560
    height: 250
    ShelfView {
        anchors.fill: parent
        dropTargeted: shelfDropTargeted
    }
}
