import QtQuick
import Halyn
import Halyn.Ui

// One tile of the shelf grid: the file's thumbnail (or a file glyph), its name, and on hover
// the remove button and the actions button. A double click opens the file, a drag carries it
// out, a right click opens the actions menu.
Item {
    id: tile
    property string itemId
    property string name
    property var thumbnail
    property bool hasThumbnail: false
    readonly property bool hovering: hover.hovered
    signal menuRequested(real x, real y)

    readonly property var fileIcon: ["M14 2H6a2 2 0 0 0-2 2v16a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V8z", "M14 2v6h6",
                                     "M16 13H8", "M16 17H8"]
    readonly property var crossIcon: ["M18 6L6 18", "M6 6l12 12"]

    implicitHeight: 3 + 60 + 4 + nameText.implicitHeight + 3

    HoverRegion { id: hover; anchors.fill: parent }
    ToolTipText { shown: tile.hovering; text: tile.name }

    DepthCard {
        id: card
        x: 3
        y: 3
        width: tile.width - 6
        height: 60
        elevated: tile.hovering
        Item {
            anchors.fill: parent
            RoundedImageItem {
                anchors.fill: parent
                anchors.margins: 5
                visible: tile.hasThumbnail
                image: tile.thumbnail
                radius: 7
            }
            LucideIcon {
                anchors.centerIn: parent
                visible: !tile.hasThumbnail
                width: 19; height: 19; size: 19; weight: 1.6
                paths: tile.fileIcon
                color: DS.textTertiary
            }
        }
    }

    HalynText {
        id: nameText
        anchors.top: card.bottom
        anchors.topMargin: 4
        x: 3
        width: tile.width - 6
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideMiddle
        text: tile.name
        pixelSize: 9.5
        font.weight: Font.Medium
        color: tile.hovering ? DS.textSecondary : DS.textTertiary
    }

    // Drags carry the file out; a double click opens it; the right button opens the menu.
    MouseArea {
        id: area
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        drag.target: dragProxy
        // Set, not bound: a drag out runs to its end inside the write that starts it, and a
        // binding on Drag.active would see that end as a loop through itself.
        drag.onActiveChanged: if (drag.active) dragProxy.Drag.active = true
        onDoubleClicked: ShelfFileActions.open(tile.itemId)
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton)
                tile.menuRequested(mouse.x, mouse.y)
        }
    }
    Item {
        id: dragProxy
        Drag.dragType: Drag.Automatic
        Drag.supportedActions: Qt.CopyAction
        Drag.mimeData: ({ "text/uri-list": ShelfFileActions.uriList(tile.itemId) })
    }

    // Actions button, top left.
    Item {
        objectName: "actionsButton"
        x: 3 + 4
        y: 3 + 4
        width: 18
        height: 16
        opacity: tile.hovering ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
        Rectangle {
            anchors.centerIn: parent
            width: 18; height: 18; radius: 9
            color: Qt.rgba(0, 0, 0, 0.55)
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.22)
        }
        Row {
            anchors.centerIn: parent
            spacing: 2
            Repeater {
                model: 3
                Rectangle { width: 2.5; height: 2.5; radius: 1.25; color: "white" }
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: tile.menuRequested(parent.x + parent.width / 2, parent.y + parent.height)
        }
    }

    // Remove button, top right.
    Item {
        objectName: "removeButton"
        x: tile.width - width
        y: 0
        width: 24
        height: 24
        opacity: tile.hovering ? 1 : 0
        enabled: tile.hovering
        Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
        Rectangle {
            anchors.centerIn: parent
            width: 16; height: 16; radius: 8
            color: Qt.rgba(0, 0, 0, 0.55)
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.22)
            LucideIcon {
                anchors.centerIn: parent
                width: 8; height: 8; size: 8; weight: 2.6
                paths: tile.crossIcon
                color: "white"
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: ShelfManager.removeItem(tile.itemId)
        }
    }
}
