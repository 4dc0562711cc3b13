import QtQuick
import Halyn
import Halyn.Ui

// The newest note that is not blank: its first line as the title and the rest as a snippet.
Item {
    id: tile
    objectName: "notesTile"
    property var glyph: []

    NotesTileSource {
        id: source
    }
    DashboardTileHead {
        id: head
        glyph: tile.glyph
        title: qsTr("Notes")
    }
    Column {
        anchors.top: head.bottom
        anchors.topMargin: 5
        width: parent.width
        spacing: 5
        visible: source.hasNote
        HalynText {
            width: parent.width
            text: source.title
            pixelSize: 12
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        HalynText {
            width: parent.width
            visible: text.length > 0
            text: source.snippet
            pixelSize: 10
            color: DS.textSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
        }
    }
    DashboardTileMessage {
        anchors.top: head.bottom
        anchors.topMargin: 5
        anchors.bottom: parent.bottom
        width: parent.width
        visible: !source.hasNote
        text: qsTr("No notes yet")
    }
}
