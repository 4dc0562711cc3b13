pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Halyn
import Halyn.Ui

// The notes' category menu: one entry per category of the notes store. The panel stays open
// while it shows.
PanelMenu {
    id: menu
    signal chosen(string category)

    Instantiator {
        model: QuickNotesStore.categories
        delegate: MenuItem {
            required property string modelData
            text: modelData
            onTriggered: menu.chosen(modelData)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object as MenuItem)
        onObjectRemoved: (index, object) => menu.removeItem(object as MenuItem)
    }
}
