import QtQuick
import Halyn

// The notes' category menu: one entry per category of the notes store. The panel stays open
// while it shows.
PanelMenu {
    id: menu
    signal chosen(string category)

    rows: Array.from(QuickNotesStore.categories, category => ({text: category}))
    onPicked: (index, row) => menu.chosen(row.text)
}
