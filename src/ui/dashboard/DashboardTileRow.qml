pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// One row of equal tiles in list order, then (editing, with room) the add tile. The row takes
// a drop no tile took: the drag ends there.
Item {
    id: row
    required property DashboardViewModel board
    // Where the dragged tile's stand-in travels (the whole board).
    required property Item dragLayer

    DropArea {
        anchors.fill: parent
        keys: ["text/plain"]
        onDropped: (drop) => {
            row.board.endDrag()
            drop.accept()
        }
    }

    RowLayout {
        objectName: "tileRow"
        anchors.fill: parent
        spacing: 8

        Repeater {
            model: row.board.tiles
            delegate: DashboardTile {
                id: tile
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                board: row.board
                onDragStarted: (at) => {
                    proxy.moveTo(at)
                    proxy.kind = tile.kind
                }
                onDragMoved: (at) => proxy.moveTo(at)
                onDragFinished: {
                    proxy.Drag.drop()
                    proxy.kind = ""
                }
            }
        }
        DashboardAddTile {
            visible: row.board.showsAddTile
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            onClicked: row.board.openPicker()
        }
    }

    // What travels under the pointer while a tile is dragged: the tile's raw id as plain text.
    Item {
        id: proxy
        objectName: "dragProxy"
        property string kind: ""
        parent: row.dragLayer
        width: 1
        height: 1
        Drag.active: kind !== ""
        Drag.dragType: Drag.Internal
        Drag.keys: ["text/plain"]
        Drag.mimeData: ({ "text/plain": proxy.kind })

        function moveTo(scenePosition: point) {
            const p = row.dragLayer.mapFromItem(null, scenePosition.x, scenePosition.y)
            x = p.x
            y = p.y
        }
    }
}
