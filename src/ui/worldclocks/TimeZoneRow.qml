import QtQuick
import Halyn
import Halyn.Ui

// One zone the picker offers: city over region, its offset from GMT (none for a zone the
// system cannot read) and a plus that takes the accent under the pointer. A click anywhere on
// the row adds the zone.
Item {
    id: row
    objectName: "zoneRow:" + zoneId
    required property string zoneId
    required property string city
    required property string region
    required property string gmt
    property color accent: DS.textPrimary
    readonly property bool hovering: hover.hovered
    signal addClicked()

    height: 38

    HoverRegion { id: hover; anchors.fill: parent }

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: row.hovering ? Qt.rgba(1, 1, 1, 0.07) : "transparent"
    }

    Column {
        anchors.left: parent.left
        anchors.leftMargin: 11
        anchors.right: trailing.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1
        HalynText {
            width: parent.width
            text: row.city
            pixelSize: 13
            font.weight: Font.Medium
            color: DS.textPrimary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        HalynText {
            width: parent.width
            text: row.region
            pixelSize: 10
            color: DS.textTertiary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 11
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        HalynText {
            anchors.verticalCenter: parent.verticalCenter
            visible: row.gmt.length > 0
            text: row.gmt
            pixelSize: 10
            font.family: "monospace"
            color: DS.textTertiary
        }
        LucideIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 12
            height: 12
            paths: Lucide.plus
            size: 12
            weight: 2.4
            color: row.hovering ? row.accent : DS.textTertiary
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: row.addClicked()
    }
}
