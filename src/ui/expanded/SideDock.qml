pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The hub rail: seven hubs at the top, Settings alone at the bottom. The hovered button is
// published for the panel's tooltip.
Item {
    id: dock

    required property ExpandedPanel panel
    property color accent: "white"
    // The hovered button (null with none) and its hub's label.
    property HubButton hoveredButton: null
    readonly property string hoveredLabel: hoveredButton ? Hubs.label(hoveredButton.hub) : ""
    // The hovered button's rectangle in the dock's coordinates (its parent is the dock or the
    // top column), a binding on the positions it is made of.
    readonly property rect hoveredRect: {
        if (!hoveredButton)
            return Qt.rect(0, 0, 0, 0)
        const inColumn = hoveredButton.parent === topColumn
        return Qt.rect(hoveredButton.x + (inColumn ? topColumn.x : 0),
                       hoveredButton.y + (inColumn ? topColumn.y : 0),
                       hoveredButton.width, hoveredButton.height)
    }

    implicitWidth: 44
    width: 44

    function track(button) {
        if (button.hovering)
            hoveredButton = button
        else if (hoveredButton === button)
            hoveredButton = null
    }

    Column {
        id: topColumn
        anchors.top: parent.top
        anchors.topMargin: 2
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 5

        Repeater {
            model: dock.panel.railTop
            HubButton {
                required property int modelData
                hub: modelData
                objectName: "hub" + modelData
                isSelected: dock.panel.markedHub === modelData
                accent: dock.accent
                onClicked: dock.panel.selectHub(modelData)
                onHoveringChanged: dock.track(this)
            }
        }
    }

    HubButton {
        hub: Hub.Settings
        objectName: "hub" + Hub.Settings
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2
        anchors.horizontalCenter: parent.horizontalCenter
        isSelected: dock.panel.markedHub === Hub.Settings
        accent: dock.accent
        onClicked: dock.panel.selectHub(Hub.Settings)
        onHoveringChanged: dock.track(this)
    }
}
