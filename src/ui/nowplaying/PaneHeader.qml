import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The compact header above the lyrics and queue panes: small artwork, title and subtitle, and
// the two pane pills (the active one closes its pane, the other switches to it).
RowLayout {
    id: root
    required property NowPlayingPanel panel
    property bool queueActive: false
    property bool lyricsActive: false

    spacing: 9

    ArtworkView {
        Layout.preferredWidth: 26
        Layout.preferredHeight: 26
        image: MusicManager.artwork
        cornerRadius: 7
        placeholderIconSize: 12
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.minimumWidth: 0
        spacing: 0
        HalynText {
            Layout.fillWidth: true
            text: root.panel.title
            pixelSize: 11.5
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }
        HalynText {
            Layout.fillWidth: true
            text: root.panel.subtitle
            pixelSize: 9.5
            color: DS.textSecondary
            elide: Text.ElideRight
        }
    }
    PanePill {
        objectName: "queuePill"
        icon: Lucide.listMusic
        label: qsTr("QUEUE")
        help: qsTr("Queue")
        active: root.queueActive
        onClicked: root.panel.setQueue(!root.queueActive)
    }
    PanePill {
        objectName: "lyricsPill"
        icon: Lucide.lyrics
        label: qsTr("LYRICS")
        help: qsTr("Lyrics")
        active: root.lyricsActive
        onClicked: root.panel.setLyrics(!root.lyricsActive)
    }
}
