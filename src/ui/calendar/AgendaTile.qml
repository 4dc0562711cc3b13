pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The next two calendar entries with a short time line; "Nothing upcoming" without one.
Item {
    id: tile
    objectName: "agendaTile"
    property var glyph: []

    AgendaTileSource {
        id: source
    }
    DashboardTileHead {
        id: head
        glyph: tile.glyph
        title: qsTr("Up next")
    }
    Column {
        anchors.top: head.bottom
        anchors.topMargin: 7
        width: parent.width
        spacing: 7
        Repeater {
            model: source.rows
            delegate: Column {
                id: event
                required property string title
                required property string timeText
                width: parent ? parent.width : 0
                HalynText {
                    width: parent.width
                    text: event.title
                    pixelSize: 11.5
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                HalynText {
                    width: parent.width
                    text: event.timeText
                    pixelSize: 9.5
                    color: DS.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }
    DashboardTileMessage {
        anchors.top: head.bottom
        anchors.topMargin: 7
        anchors.bottom: parent.bottom
        width: parent.width
        visible: source.rows.count === 0
        text: qsTr("Nothing upcoming")
    }
}
