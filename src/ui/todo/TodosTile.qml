pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The first three open reminders, each with its list's ring; a line for those left out.
Item {
    id: tile
    objectName: "todosTile"
    property var glyph: []

    TodosTileSource {
        id: source
    }
    DashboardTileHead {
        id: head
        glyph: tile.glyph
        title: qsTr("Tasks")
    }
    Column {
        anchors.top: head.bottom
        anchors.topMargin: 6
        width: parent.width
        spacing: 6
        visible: source.state === TodosTileSource.List
        Repeater {
            model: source.rows
            delegate: Item {
                id: reminder
                required property string title
                required property color color
                width: parent ? parent.width : 0
                height: Math.max(9, label.implicitHeight)
                Rectangle {
                    id: ring
                    anchors.verticalCenter: parent.verticalCenter
                    width: 9
                    height: 9
                    radius: 4.5
                    color: "transparent"
                    border.width: 1.5
                    border.color: Qt.rgba(reminder.color.r, reminder.color.g, reminder.color.b, 0.9)
                }
                HalynText {
                    id: label
                    anchors.left: ring.right
                    anchors.leftMargin: 6
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: reminder.title
                    pixelSize: 10.5
                    color: DS.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
        HalynText {
            visible: text.length > 0
            text: source.moreText
            pixelSize: 9
            color: DS.textTertiary
        }
    }
    DashboardTileMessage {
        anchors.top: head.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        width: parent.width
        visible: source.state !== TodosTileSource.List
        text: source.state === TodosTileSource.Connect ? qsTr("Open Tasks to connect Reminders") : qsTr("All clear")
        pixelSize: source.state === TodosTileSource.Connect ? 10.5 : 11
        maximumLineCount: source.state === TodosTileSource.Connect ? 2 : 1
    }
}
