pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// One tile's chrome around its body: the flat card, padding 8 by 10, in edit mode the bar of
// move and remove buttons at the bottom; dimmed while dragged. A click outside edit mode opens the tile's
// module; in edit mode the tile is dragged to reorder and takes the dragged tile's place.
Item {
    id: tile
    required property string kind
    required property var glyph
    required property bool canMoveLeft
    required property bool canMoveRight
    required property bool dimmed
    required property bool opens
    required property DashboardViewModel board
    // A drag of this tile, in scene coordinates (the row moves its stand-in).
    signal dragStarted(point scenePosition)
    signal dragMoved(point scenePosition)
    signal dragFinished()

    objectName: "tile_" + kind
    opacity: dimmed ? 0.35 : 1
    Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }

    DepthCard {
        anchors.fill: parent
        radius: 16
        Item {
            anchors.fill: parent
            // Under the body: a click its own controls do not take opens the module.
            MouseArea {
                objectName: "tileClick"
                anchors.fill: parent
                enabled: !tile.board.editing && tile.opens
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: tile.board.activate(tile.kind)
            }
            // The body fills this padded cell.
            Item {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                anchors.topMargin: 10
                anchors.bottomMargin: 10
                DashboardTileBody {
                    kind: tile.kind
                    glyph: tile.glyph
                    editing: tile.board.editing
                }
            }
        }
    }

    // Edit mode: clicks on the body do nothing, and the whole tile is the drag handle (it takes
    // the press over from the click catcher below once the pointer moves).
    MouseArea {
        anchors.fill: parent
        visible: tile.board.editing
    }
    Item {
        anchors.fill: parent
        visible: tile.board.editing
        DragHandler {
            id: dragHandler
            target: null
            onActiveChanged: {
                if (active) {
                    tile.board.beginDrag(tile.kind)
                    tile.dragStarted(centroid.scenePosition)
                } else {
                    tile.dragFinished()
                }
            }
            onCentroidChanged: if (active) tile.dragMoved(centroid.scenePosition)
        }
    }

    DropArea {
        anchors.fill: parent
        enabled: tile.board.editing
        keys: ["text/plain"]
        onEntered: tile.board.dragEntered(tile.kind)
        onDropped: (drop) => {
            tile.board.endDrag()
            drop.accept()
        }
    }

    // The edit bar, bottom centre: move left, remove, move right. Down here it covers no
    // tile's title (a title runs along the top, as wide as the tile).
    Row {
        objectName: "moveBar"
        visible: tile.board.editing
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 6
        spacing: 8
        DashboardMoveButton {
            objectName: "moveLeft"
            paths: Lucide.chevL
            enabled: tile.canMoveLeft
            onClicked: tile.board.moveLeft(tile.kind)
        }
        Item {
            objectName: "removeButton"
            width: 20
            height: 20
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: DS.recordingRed
                border.width: 0.5
                border.color: Qt.rgba(0, 0, 0, 0.25)
            }
            LucideIcon {
                anchors.centerIn: parent
                width: 9
                height: 9
                paths: Lucide.x
                size: 9
                weight: 2.5
                color: "white"
            }
            HoverRegion { id: removeHover; anchors.fill: parent }
            MouseArea {
                anchors.fill: parent
                onClicked: tile.board.remove(tile.kind)
            }
            ToolTipText { shown: removeHover.hovered; text: qsTr("Remove widget") }
        }
        DashboardMoveButton {
            objectName: "moveRight"
            paths: Lucide.chevR
            enabled: tile.canMoveRight
            onClicked: tile.board.moveRight(tile.kind)
        }
    }
}
