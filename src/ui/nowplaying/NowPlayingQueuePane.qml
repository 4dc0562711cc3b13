pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The queue pane of the Now Playing view under its compact header.
ColumnLayout {
    id: pane
    objectName: "queuePane"
    required property NowPlayingPanel panel
    spacing: 6
    PaneHeader {
        Layout.fillWidth: true
        Layout.topMargin: 4
        panel: pane.panel
        queueActive: true
        lyricsActive: false
    }
    QueueContent {
        Layout.fillWidth: true
        Layout.fillHeight: true
        accent: MusicManager.albumAccentColor
    }
}
