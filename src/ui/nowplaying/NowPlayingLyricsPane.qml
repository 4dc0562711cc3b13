pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The lyrics pane of the Now Playing view under its compact header.
ColumnLayout {
    id: pane
    objectName: "lyricsPane"
    required property NowPlayingPanel panel
    spacing: 6
    PaneHeader {
        Layout.fillWidth: true
        Layout.topMargin: 4
        panel: pane.panel
        queueActive: false
        lyricsActive: true
    }
    LyricsContent {
        Layout.fillWidth: true
        Layout.fillHeight: true
        accent: MusicManager.albumAccentColor
    }
}
