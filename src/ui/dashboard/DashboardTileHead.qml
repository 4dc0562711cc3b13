import QtQuick
import Halyn
import Halyn.Ui

// The row every tile begins with: the glyph in the tint and the title upper-cased, dim.
Item {
    id: head
    property var glyph: []
    property string title
    property color tint: DS.textSecondary

    width: parent ? parent.width : implicitWidth
    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(icon.height, label.implicitHeight)

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        LucideIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            width: 11
            height: 11
            paths: head.glyph
            size: 11
            weight: 1.9
            color: head.tint
        }
        HalynText {
            id: label
            objectName: "tileTitle"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, head.width - icon.width - row.spacing)
            text: head.title.toUpperCase()
            pixelSize: 9
            font.weight: Font.DemiBold
            font.letterSpacing: 0.5
            color: DS.textTertiary
            elide: Text.ElideRight
        }
    }
}
