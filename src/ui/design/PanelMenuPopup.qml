pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Halyn
import Halyn.Ui

// The menu itself (see PanelMenu, which makes it on first popup and owns it): one entry per
// row of its owner, remade when the rows change; the panel stays open while it shows.
Menu {
    id: menu
    required property PanelMenu owner
    readonly property var rows: owner.rows

    readonly property PanelHold hold: PanelHold {
        item: menu.parent
        held: menu.visible
    }

    // popup() takes its arguments from QML only.
    function popupAtPointer() { menu.popup() }
    function popupAt(item, x, y) { menu.popup(item, x, y) }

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
