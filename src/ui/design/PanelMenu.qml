import QtQuick
import QtQuick.Controls.Basic
import Halyn

// A menu over the panel: the panel stays open while it shows, whoever shows it.
Menu {
    id: menu
    readonly property PanelHold hold: PanelHold {
        item: menu.parent
        held: menu.visible
    }
}
