import QtQuick
import Halyn
import Halyn.Ui

// The open panel while a window is dragged onto it, on its black body (the root view draws
// the body; a plain rounded rectangle stands in). Variant "hovered" hovers one tile.
Item {
    width: 700
    height: 226

    Rectangle {
        x: 20
        width: 660
        height: 206
        radius: 22
        color: "black"
    }

    SnapZonesView {
        x: 20
        vm: snapZonesFixture.vm
    }
}
