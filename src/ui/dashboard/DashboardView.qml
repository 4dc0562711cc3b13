pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The Home hub's board: the current profile's row of up to five tiles under the edit bar, or
// the add picker in its place. A click on a tile opens its module; in edit mode the tiles carry
// remove and move controls and reorder by dragging. DashboardViewModel decides over the tiles
// the catalog registered; while shown it keeps what they sample watched.
Item {
    id: view
    objectName: "dashboard"
    property NotchViewModel vm: null

    DashboardViewModel {
        id: board
        vm: view.vm
        shown: view.visible
    }
    // Escape steps out of the picker, then out of edit mode; the panel stays open.
    EscapeTaker {
        item: view
        active: board.editing
        onEscaped: board.back()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        DashboardEditBar {
            Layout.fillWidth: true
            board: board
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            DashboardTileRow {
                anchors.fill: parent
                board: board
                dragLayer: view
                opacity: board.picking ? 0 : 1
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
            }
            DashboardPicker {
                anchors.fill: parent
                board: board
                opacity: board.picking ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
            }
        }
    }
}
