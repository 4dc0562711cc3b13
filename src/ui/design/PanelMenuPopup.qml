pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Halyn
import Halyn.Ui

// The menu itself (see PanelMenu, which makes it on first popup and owns it): one entry per
// row of its owner, remade when the rows change; the panel stays open while it shows. It lies
// where MenuArea puts it, inside the panel's drawn body, placed again as its rows come and go;
// cut to the body, its rows scroll and a bar shows that they do.
Menu {
    id: menu
    required property PanelMenu owner
    readonly property var rows: owner.rows

    readonly property PanelHold hold: PanelHold {
        item: menu.parent
        held: menu.visible
    }
    // Escape closes the menu first, before a picker under it and before the panel.
    readonly property EscapeTaker escapeTaker: EscapeTaker {
        item: menu.parent
        active: menu.visible
        onEscaped: menu.close()
    }

    // Where it was asked, in its parent's coordinates.
    property point asked: Qt.point(0, 0)

    function popupAt(item, x, y) {
        if (item)
            menu.parent = item
        menu.asked = Qt.point(x, y)
        menu.reopen()
    }
    function reopen() {
        menu.place()
        menu.open()
    }
    function place() {
        if (!menu.parent)
            return
        const at = MenuArea.place(menu.parent, menu.asked.x, menu.asked.y, menu.implicitWidth, menu.implicitHeight)
        menu.x = at.x
        menu.y = at.y
        menu.width = at.width
        menu.height = at.height
    }
    onImplicitWidthChanged: if (menu.visible) menu.place()
    onImplicitHeightChanged: if (menu.visible) menu.place()

    onRowsChanged: rebuild()
    Component.onCompleted: rebuild()

    function rebuild() {
        while (menu.count > 0)
            menu.takeItem(0).destroy()
        for (let i = 0; i < menu.rows.length; ++i) {
            const row = menu.rows[i]
            const kind = row.separator === true ? separatorEntry : choiceEntry
            menu.addItem(kind.createObject(menu.contentItem, {row: row, index: i, owner: menu.owner}))
        }
    }

    // The panel's own look, not the style's light one: check marks in a column, compact rows.
    padding: 4
    contentItem: ListView {
        objectName: "menuRows"
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: contentHeight > height
        clip: true
        currentIndex: menu.currentIndex
        boundsBehavior: Flickable.StopAtBounds

        // Shown while the rows are cut, so a cut menu reads as one that scrolls.
        FlickIndicator {
            objectName: "menuScrollCue"
            flickable: menu.rowsView
            active: menu.rowsView.contentHeight > menu.rowsView.height
        }
    }
    readonly property ListView rowsView: menu.contentItem as ListView
    background: Rectangle {
        implicitWidth: 210
        radius: 8
        color: Qt.rgba(0.13, 0.13, 0.14, 1)
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.14)
    }

    component Entry: MenuItem {
        required property var row
        required property int index
        required property PanelMenu owner
        objectName: row.objectName ?? ""
        text: row.text ?? ""
        enabled: row.enabled !== false
        onTriggered: owner.pick(index)
    }

    Component {
        id: choiceEntry
        Entry {
            id: entry
            checkable: row.checkable === true
            checked: row.checked === true
            implicitWidth: 210
            implicitHeight: 24
            padding: 0
            leftPadding: 6
            rightPadding: 8
            contentItem: Row {
                spacing: 6
                LucideIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 11; height: 11; size: 11; weight: 2.2
                    paths: Lucide.check
                    color: DS.textPrimary
                    opacity: entry.checked ? 1 : 0
                }
                HalynText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: entry.availableWidth - 17
                    text: entry.text
                    pixelSize: 12
                    elide: Text.ElideRight
                    color: entry.enabled ? DS.textPrimary : DS.textTertiary
                }
            }
            background: Rectangle {
                radius: 4
                color: entry.highlighted && entry.enabled ? Qt.rgba(1, 1, 1, 0.1) : "transparent"
            }
        }
    }

    Component {
        id: separatorEntry
        MenuSeparator {
            required property var row
            required property int index
            required property PanelMenu owner
            objectName: row.objectName ?? ""
            topPadding: 4
            bottomPadding: 4
            leftPadding: 6
            rightPadding: 6
            contentItem: Rectangle {
                implicitHeight: 1
                color: Qt.rgba(1, 1, 1, 0.12)
            }
        }
    }
}
