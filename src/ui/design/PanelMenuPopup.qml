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
    readonly property bool dark: owner.dark

    readonly property PanelHold hold: PanelHold {
        item: menu.parent
        held: menu.visible
    }

    // popup() takes its arguments from QML only.
    function popupAtPointer() { menu.popup() }
    function popupAt(item, x, y) { menu.popup(item, x, y) }

    onRowsChanged: rebuild()
    onDarkChanged: rebuild()
    Component.onCompleted: rebuild()

    function rebuild() {
        while (menu.count > 0)
            menu.takeItem(0).destroy()
        for (let i = 0; i < menu.rows.length; ++i) {
            const row = menu.rows[i]
            const kind = row.separator === true ? separatorEntry : menu.dark ? darkEntry : styleEntry
            menu.addItem(kind.createObject(menu.contentItem, {row: row, index: i, owner: menu.owner}))
        }
    }

    padding: dark ? 4 : 0
    background: Rectangle {
        implicitWidth: menu.dark ? 210 : 200
        implicitHeight: menu.dark ? 0 : 40
        radius: menu.dark ? 8 : 0
        color: menu.dark ? Qt.rgba(0.13, 0.13, 0.14, 1) : menu.palette.window
        border.width: menu.dark ? 0.5 : 1
        border.color: menu.dark ? Qt.rgba(1, 1, 1, 0.14) : menu.palette.dark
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
        id: styleEntry
        Entry {
            checkable: row.checkable === true
            checked: row.checked === true
        }
    }

    Component {
        id: darkEntry
        Entry {
            id: entry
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
        }
    }
}
