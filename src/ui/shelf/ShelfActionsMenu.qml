pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The actions of one shelved file, over the shelf view: a click on an entry performs it, a
// click anywhere else or Escape closes the menu. Its rows come from ShelfFileActions.menu, built
// anew each time it opens. It lies where MenuArea puts every menu, inside the panel's drawn body;
// cut to it, its rows scroll and a bar shows that they do.
Item {
    id: menu
    property string itemId: ""
    property var rows: []
    readonly property bool open: itemId !== ""
    property real requestedX: 0
    property real requestedY: 0
    visible: open

    // While it is open the panel stays open, and Escape closes the menu, not the panel.
    PanelHold { item: menu; held: menu.open }
    EscapeTaker {
        item: menu
        active: menu.open
        onEscaped: menu.close()
    }

    function openFor(id, x, y) {
        rows = ShelfFileActions.menu(id)
        itemId = rows.length > 0 ? id : ""
        requestedX = x
        requestedY = y
    }
    function close() { itemId = "" }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: menu.close()
    }

    Rectangle {
        id: box
        objectName: "shelfActionsMenu"
        readonly property rect placed: menu.open
                                       ? MenuArea.place(menu, menu.requestedX, menu.requestedY, 168,
                                                        column.implicitHeight + 8)
                                       : Qt.rect(0, 0, 0, 0)
        x: placed.x
        y: placed.y
        width: placed.width
        height: placed.height
        radius: 8
        color: Qt.rgba(0.13, 0.13, 0.14, 0.98)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.14)

        Flickable {
            id: rowsView
            objectName: "shelfMenuRows"
            anchors.fill: parent
            anchors.margins: 4
            clip: true
            contentHeight: column.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
        FlickIndicator {
            id: cue
            objectName: "shelfMenuScrollCue"
            flickable: rowsView
            active: rowsView.contentHeight > rowsView.height
        }
        Column {
            id: column
            width: rowsView.width - cue.gutter
            Repeater {
                model: menu.rows
                delegate: Item {
                    id: row
                    required property var modelData
                    readonly property bool isDivider: modelData.divider === true
                    readonly property bool isHeader: modelData.header !== undefined
                    width: column.width
                    height: isDivider ? 7 : isHeader ? 16 : 19
                    Rectangle {
                        visible: row.isDivider
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 1
                        color: Qt.rgba(1, 1, 1, 0.1)
                    }
                    Rectangle {
                        visible: !row.isDivider && !row.isHeader && rowHover.hovered
                        anchors.fill: parent
                        radius: 4
                        color: Qt.rgba(1, 1, 1, 0.1)
                    }
                    HalynText {
                        visible: !row.isDivider
                        anchors.verticalCenter: parent.verticalCenter
                        x: !row.isHeader && row.modelData.indented ? 16 : 6
                        width: parent.width - x - 6
                        elide: Text.ElideRight
                        text: row.isHeader ? row.modelData.header : (row.modelData.title || "")
                        pixelSize: row.isHeader ? 9 : 11
                        font.weight: row.isHeader ? Font.DemiBold : Font.Normal
                        color: row.isHeader ? DS.textTertiary : DS.textPrimary
                    }
                    objectName: row.isHeader || row.isDivider ? "" : "menuRow:" + (row.modelData.title || "")
                    HoverRegion { id: rowHover; anchors.fill: parent }
                    MouseArea {
                        anchors.fill: parent
                        enabled: !row.isDivider && !row.isHeader
                        onClicked: {
                            const id = menu.itemId
                            // "Other…": the desktop's applications take the menu's place.
                            if (row.modelData.opensChooser) {
                                menu.rows = ShelfFileActions.chooserMenu(id)
                                return
                            }
                            menu.close()
                            ShelfFileActions.perform(id, row.modelData.action, row.modelData.argument || "")
                        }
                    }
                }
            }
        }
        }
    }
}
