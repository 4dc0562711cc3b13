pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// What the open panel shows while a window is dragged onto it: the twelve layout tiles with a
// miniature of the layout each makes, the tile under the pointer highlighted and enlarged, and
// one line of instruction. It only draws: the controller's hit test decides the hovered tile
// and the view model carries it (snapHoveredZone, -1 for none).
Item {
    id: view

    required property NotchViewModel vm

    width: 660
    height: 206

    Repeater {
        model: SnapTiles.tiles(view.vm)
        delegate: SnapTile {
            required property var modelData
            objectName: "snapTile" + modelData.zone
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            zone: modelData.zone
            help: modelData.help
            hovered: view.vm.snapHoveredZone === modelData.zone
        }
    }

    HalynText {
        objectName: "snapCaption"
        y: 182
        width: view.width
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("Release on a layout to snap the window")
        pixelSize: 10
        font.weight: Font.Medium
        color: DS.textTertiary
    }

    // One tile: a rounded plate with a rim and, inset 8 on every side, a screen outline with
    // the zone's block in it.
    component SnapTile: Item {
        id: tile

        property int zone: -1
        property string help
        property bool hovered: false
        readonly property var look: SnapTiles.look(hovered)

        // Each part of the highlight moves with the same short animation.
        property real fill: look.fill
        property real rim: look.rim
        property real blockOpacity: look.block
        Behavior on fill { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
        Behavior on rim { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
        Behavior on blockOpacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
        Behavior on scale { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
        scale: look.scale

        RoundedSurface {
            anchors.fill: parent
            radius: 9
            color: Qt.rgba(1, 1, 1, tile.fill)
            // An even rim all round, not one fading downwards.
            rimColor: Qt.rgba(1, 1, 1, tile.rim)
            rimBottomColor: Qt.rgba(1, 1, 1, tile.rim)
            rimWidth: 1.2
        }

        Item {
            id: miniature
            anchors.fill: parent
            anchors.margins: 8
            readonly property rect block: SnapTiles.block(tile.zone, width, height)

            RoundedSurface {
                anchors.fill: parent
                radius: 3
                rimColor: Qt.rgba(1, 1, 1, 0.3)
                rimBottomColor: Qt.rgba(1, 1, 1, 0.3)
                rimWidth: 1
            }
            RoundedSurface {
                objectName: "snapBlock"
                x: miniature.block.x
                y: miniature.block.y
                width: miniature.block.width
                height: miniature.block.height
                radius: 2
                color: Qt.rgba(1, 1, 1, tile.blockOpacity)
            }
        }

        HoverRegion { id: hover; anchors.fill: parent }
        HelpText {
            text: tile.help
            shown: hover.hovered
        }
    }
}
