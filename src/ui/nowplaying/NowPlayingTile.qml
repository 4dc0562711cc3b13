import QtQuick
import Halyn
import Halyn.Ui

// The track now playing: art, title and artist; "Nothing playing" without a session.
Item {
    id: tile
    objectName: "nowPlayingTile"
    property var glyph: []

    NowPlayingTileSource {
        id: source
    }
    DashboardTileHead {
        id: head
        glyph: tile.glyph
        title: qsTr("Now Playing")
    }
    Row {
        anchors.top: head.bottom
        anchors.topMargin: 7
        width: parent.width
        spacing: 8
        visible: source.hasSession
        ArtworkView {
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            image: MusicManager.artwork
            cornerRadius: 8
            placeholderIconSize: 14
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32 - parent.spacing
            spacing: 1
            HalynText {
                objectName: "nowPlayingTitle"
                width: parent.width
                text: source.title
                pixelSize: 12
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            HalynText {
                objectName: "nowPlayingSecondLine"
                width: parent.width
                text: source.secondLine
                pixelSize: 10
                color: DS.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
    DashboardTileMessage {
        anchors.top: head.bottom
        anchors.topMargin: 7
        anchors.bottom: parent.bottom
        width: parent.width
        visible: !source.hasSession
        text: qsTr("Nothing playing")
    }
}
