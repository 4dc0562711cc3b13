import QtQuick
import Halyn
import Halyn.Ui

// "Grab all": dragging it carries every shelved file out at once; a click copies them.
Item {
    id: pill
    signal clicked()
    readonly property bool hovering: hover.hovered
    readonly property var copyIcon: ["M20 9H11a2 2 0 0 0-2 2v9a2 2 0 0 0 2 2h9a2 2 0 0 0 2-2V11a2 2 0 0 0-2-2z",
                                     "M5 15H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2h9a2 2 0 0 1 2 2v1"]

    implicitWidth: row.implicitWidth + 18
    implicitHeight: row.implicitHeight + 6

    HoverRegion { id: hover; anchors.fill: parent }
    ToolTipText { shown: pill.hovering; text: qsTr("Drag out all items together, or click to copy them") }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, pill.hovering ? 0.14 : 0.08)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        LucideIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 9; height: 9; size: 9; weight: 1.9
            paths: pill.copyIcon
            color: pill.hovering ? DS.textPrimary : DS.textSecondary
        }
        HalynText {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Grab all")
            pixelSize: 10
            font.weight: Font.DemiBold
            color: pill.hovering ? DS.textPrimary : DS.textSecondary
        }
    }
    // The first movement after a press starts the drag; a press released in place is a click.
    MouseArea {
        id: area
        anchors.fill: parent
        cursorShape: Qt.OpenHandCursor
        drag.target: proxy
        drag.threshold: 1
        // Set, not bound: a drag out runs to its end inside the write that starts it, and a
        // binding on Drag.active would see that end as a loop through itself.
        drag.onActiveChanged: if (drag.active) proxy.Drag.active = true
        onClicked: pill.clicked()
    }
    Item {
        id: proxy
        Drag.dragType: Drag.Automatic
        Drag.supportedActions: Qt.CopyAction
        Drag.mimeData: ({ "text/uri-list": ShelfManager.count >= 0 ? ShelfFileActions.uriList("") : "" })
    }
}
