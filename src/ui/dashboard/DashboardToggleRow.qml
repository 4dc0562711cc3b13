import QtQuick
import Halyn
import Halyn.Ui

// A switch row: the glyph (bright while on), the title and the switch at the trailing edge.
Item {
    id: row
    property var glyph: []
    property string title
    property bool on: false
    property bool hostOnly: false
    // False where nothing applies the switch: it shows off and takes no click.
    property bool available: true
    // Why the switch is off or cannot be used, shown while the pointer is over the row.
    property string note
    readonly property bool hovering: hover.hovered
    signal toggled(bool on)

    implicitHeight: toggle.implicitHeight

    HoverRegion { id: hover; anchors.fill: parent }

    LucideIcon {
        id: icon
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        paths: row.glyph
        size: 12
        weight: 1.9
        color: row.on ? DS.textPrimary : DS.textTertiary
    }
    HalynText {
        anchors.left: icon.right
        anchors.leftMargin: 7
        anchors.right: toggle.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        text: row.title
        pixelSize: 10.5
        color: row.available ? DS.textSecondary : DS.textTertiary
        elide: Text.ElideRight
    }
    HalynToggle {
        id: toggle
        objectName: "toggle"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        on: row.on
        hostOnly: row.hostOnly
        enabled: row.available
        onToggled: on => row.toggled(on)
    }
    HelpText { shown: row.hovering && row.note !== ""; text: row.note }
}
