import QtQuick
import Halyn
import Halyn.Ui

// The notch outline closed (6, 10) with wings and open (11, 22), filled black with the panel's
// top-lit rim and its shadow, and the clamping cases: narrow, low, and square bottom corners.
Column {
    spacing: 14

    component Caption: HalynText { pixelSize: 10; color: DS.textTertiary }

    Caption { text: "closed: 284 × 32, fillet 6, bottom 10" }
    NotchShapeItem {
        width: 284 + 2 * shapePadding
        height: 32 + 2 * shapePadding
        shapePadding: 16
        topFillet: 6
        bottomRadius: 10
        color: "black"
        strokeTop: DS.Depth.rimTop
        strokeBottom: DS.Depth.rimBottom
        strokeWidth: 1
        shadowColor: Qt.rgba(0, 0, 0, 0.5)
        shadowBlur: 6
        shadowOffsetY: 3
    }
    Caption { text: "open: 660 × 308 at half size, fillet 11, bottom 22" }
    Item {
        width: 330 + 32
        height: 154 + 32
        NotchShapeItem {
            width: 660 + 2 * shapePadding
            height: 308 + 2 * shapePadding
            scale: 0.5
            transformOrigin: Item.TopLeft
            shapePadding: 32
            topFillet: 11
            bottomRadius: 22
            color: "black"
            strokeTop: DS.Depth.rimTop
            strokeBottom: DS.Depth.rimBottom
            strokeWidth: 1
            shadowColor: Qt.rgba(0, 0, 0, 0.55)
            shadowBlur: 14
            shadowOffsetY: 6
        }
    }
    Row {
        spacing: 20
        Column {
            spacing: 4
            Caption { text: "20 wide: fillet 5" }
            NotchShapeItem { width: 20; height: 40; topFillet: 11; bottomRadius: 22; color: "black"; strokeTop: DS.Depth.rimTop; strokeBottom: DS.Depth.rimTop; strokeWidth: 1 }
        }
        Column {
            spacing: 4
            Caption { text: "8 high: fillet 4" }
            NotchShapeItem { width: 120; height: 8; topFillet: 11; bottomRadius: 22; color: "black"; strokeTop: DS.Depth.rimTop; strokeBottom: DS.Depth.rimTop; strokeWidth: 1 }
        }
        Column {
            spacing: 4
            Caption { text: "bottom −4: square" }
            NotchShapeItem { width: 120; height: 32; topFillet: 6; bottomRadius: -4; color: "black"; strokeTop: DS.Depth.rimTop; strokeBottom: DS.Depth.rimTop; strokeWidth: 1 }
        }
    }
}
