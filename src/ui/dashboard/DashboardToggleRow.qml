import QtQuick
import Halyn
import Halyn.Ui

// A switch row: the glyph (bright while on), the title and the switch at the trailing edge.
Item {
    id: row
    property var glyph: []
    property string title
    property bool on: false
    signal toggled(bool on)

    implicitHeight: toggle.implicitHeight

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
        color: DS.textSecondary
        elide: Text.ElideRight
    }
    HalynToggle {
        id: toggle
        objectName: "toggle"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        on: row.on
        onToggled: on => row.toggled(on)
    }
}
