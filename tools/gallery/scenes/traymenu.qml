import QtQuick
import Halyn
import Halyn.Ui

// The tray menu of our own drawing (X system trays): "Launch at Login" checked,
// and in the "current" variant the row the keys or the pointer are on.
Item {
    width: menu.implicitWidth
    height: menu.implicitHeight
    TrayMenuView {
        id: menu
        anchors.fill: parent
        menu: trayMenuRows
    }
}
