pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The tray's menu where the tray draws none of its own (an X system tray): rows of the menu's
// items with their check marks, in a window of its own at the pointer. The
// window's corners are square: without a compositor anything left unpainted would show black.
// Keys reach the menu through its window (TrayMenuPopup), which holds the keyboard while it shows.
Rectangle {
    id: root

    required property PopupMenuRows menu

    readonly property int rowHeight: 26
    readonly property int separatorHeight: 9

    implicitWidth: Math.max(180, rows.widest + 12)
    implicitHeight: rows.implicitHeight + 12
    color: DS.Depth.popover
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.12)

    Column {
        id: rows
        x: 6
        y: 6
        width: root.width - 12

        // The widest row's natural width, so the window fits its longest label.
        property real widest: 0

        Repeater {
            model: root.menu.rows
            Item {
                id: row
                required property var modelData
                required property int index
                readonly property bool current: root.menu.current === row.index

                width: rows.width
                height: row.modelData.separator ? root.separatorHeight : root.rowHeight
                objectName: row.modelData.separator ? "" : "trayMenuRow" + row.modelData.id

                Component.onCompleted: {
                    if (!row.modelData.separator)
                        rows.widest = Math.max(rows.widest, 30 + label.implicitWidth + 28)
                }

                Rectangle {
                    visible: row.modelData.separator
                    anchors.verticalCenter: parent.verticalCenter
                    x: 4
                    width: parent.width - 8
                    height: 1
                    color: Qt.rgba(1, 1, 1, 0.10)
                }

                Rectangle {
                    visible: !row.modelData.separator
                    anchors.fill: parent
                    radius: 6
                    color: row.current ? DS.Depth.hoverFill : "transparent"
                }

                LucideIcon {
                    visible: !row.modelData.separator && row.modelData.checked
                    x: 9
                    anchors.verticalCenter: parent.verticalCenter
                    width: 12; height: 12; size: 12; weight: 2.4
                    paths: Lucide.check
                    color: DS.textPrimary
                }

                HalynText {
                    id: label
                    visible: !row.modelData.separator
                    x: 30
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.text
                    pixelSize: 12.5
                }

                MouseArea {
                    enabled: !row.modelData.separator
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: root.menu.current = row.index
                    onClicked: root.menu.choose(row.index)
                }
            }
        }
    }
}
