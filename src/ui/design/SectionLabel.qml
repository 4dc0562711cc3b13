import QtQuick
import QtQuick.Layouts
import Halyn

// The small upper-case header above a group of rows, with an optional count and an optional
// trailing view (its children) at the right end.
Item {
    id: root
    property string title
    property var count: undefined
    default property alias trailing: trailingHolder.data

    implicitWidth: row.implicitWidth
    implicitHeight: 16

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 6
        HalynText {
            text: root.title.toUpperCase()
            pixelSize: 9
            font.weight: Font.DemiBold
            font.letterSpacing: 0.5
            color: DS.textSecondary
        }
        HalynText {
            visible: root.count !== undefined && root.count !== null
            text: visible ? String(root.count) : ""
            pixelSize: 9
            font.weight: Font.DemiBold
            color: DS.textTertiary
        }
        Item { Layout.fillWidth: true }
        Item {
            id: trailingHolder
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }
}
