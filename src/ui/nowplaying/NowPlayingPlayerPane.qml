pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Halyn
import Halyn.Ui

// The Now Playing view's player: large artwork, the player's badge, the pane pills, title,
// progress, transport and volume, over a wash of the album's colour.
Item {
    id: pane
    objectName: "playerPane"
    required property NowPlayingPanel panel
    readonly property color accent: MusicManager.albumAccentColor
    // The wash: the accent fading out from the artwork's side, out to the panel's edges and
    // rounded with its bottom corners (the content's clip is square; the body is not).
    Shape {
        id: wash
        objectName: "wash"
        readonly property real corner: 22
        anchors.fill: parent
        anchors.leftMargin: -14
        anchors.rightMargin: -14
        anchors.bottomMargin: -12
        ShapePath {
            strokeWidth: -1
            fillGradient: LinearGradient {
                x1: 0; y1: 0
                x2: wash.width; y2: 0
                GradientStop { position: 0; color: Qt.rgba(pane.accent.r, pane.accent.g, pane.accent.b, 0.30) }
                GradientStop { position: 0.52; color: Qt.rgba(pane.accent.r, pane.accent.g, pane.accent.b, 0.08) }
                GradientStop { position: 1; color: Qt.rgba(pane.accent.r, pane.accent.g, pane.accent.b, 0) }
            }
            startX: 0; startY: 0
            PathLine { x: wash.width; y: 0 }
            PathLine { x: wash.width; y: wash.height - wash.corner }
            PathArc { x: wash.width - wash.corner; y: wash.height; radiusX: wash.corner; radiusY: wash.corner }
            PathLine { x: wash.corner; y: wash.height }
            PathArc { x: 0; y: wash.height - wash.corner; radiusX: wash.corner; radiusY: wash.corner }
            PathLine { x: 0; y: 0 }
        }
    }
    RowLayout {
        anchors.fill: parent
        anchors.topMargin: 4
        spacing: 14

        Item {
            Layout.preferredWidth: 122
            Layout.preferredHeight: 122
            Layout.alignment: Qt.AlignVCenter
            SoftShadow {
                anchors.fill: parent
                anchors.margins: -padding
                radius: 16
                blur: 22
                offsetY: 6
                color: Qt.rgba(0, 0, 0, 0.72)
            }
            SoftShadow {
                anchors.fill: parent
                anchors.margins: -padding
                radius: 16
                blur: 42
                color: Qt.rgba(pane.accent.r, pane.accent.g, pane.accent.b, 0.44)
            }
            ArtworkView {
                anchors.fill: parent
                image: MusicManager.artwork
                cornerRadius: 16
                placeholderIconSize: 24
            }
            ArtworkGloss {
                anchors.fill: parent
                radius: 16
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: 0
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 3
                spacing: 8
                SourceBadge {
                    text: pane.panel.badge
                    iconName: MusicManager.sourceAppIcon
                    accent: pane.accent
                }
                VisualizerBars {
                    isPlaying: MusicManager.isPlaying
                    barCount: 5
                    maxHeight: 14
                    tint: pane.accent
                }
                Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }
                OutputMenuButton {}
                PanePill {
                    objectName: "queuePill"
                    icon: Lucide.listMusic
                    label: qsTr("QUEUE")
                    help: qsTr("Queue")
                    onClicked: pane.panel.setQueue(true)
                }
                PanePill {
                    objectName: "lyricsPill"
                    icon: Lucide.lyrics
                    label: qsTr("LYRICS")
                    help: qsTr("Lyrics")
                    onClicked: pane.panel.setLyrics(true)
                }
                DismissButton {
                    objectName: "dismissButton"
                    onClicked: MusicManager.dismissCurrent()
                }
            }
            MarqueeText {
                objectName: "title"
                Layout.fillWidth: true
                Layout.bottomMargin: 2
                text: pane.panel.title
                pixelSize: 17
                fontWeight: Font.DemiBold
            }
            HalynText {
                objectName: "subtitle"
                Layout.fillWidth: true
                text: pane.panel.subtitle
                pixelSize: 12.5
                color: DS.textSecondary
                elide: Text.ElideRight
            }
            // The room left is shared above and below the progress bar, so no wide band opens
            // between the artist and the bar.
            Item { Layout.fillHeight: true; Layout.minimumHeight: 6 }
            ProgressSection {
                objectName: "progressSection"
                Layout.fillWidth: true
                accent: pane.accent
            }
            Item { Layout.fillHeight: true; Layout.minimumHeight: 7 }
            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: 50
                Row {
                    anchors.centerIn: parent
                    spacing: 12
                    TransportButton {
                        objectName: "previousButton"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: Lucide.prev
                        onClicked: pane.panel.previousTrack()
                    }
                    PlayButton {
                        objectName: "playButton"
                        isPlaying: MusicManager.isPlaying
                        accent: pane.accent
                        onClicked: pane.panel.togglePlayPause()
                    }
                    TransportButton {
                        objectName: "nextButton"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: Lucide.next
                        onClicked: pane.panel.nextTrack()
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    LucideIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 9; height: 9; size: 9; weight: 1.9
                        paths: Lucide.vol0
                        color: DS.textTertiary
                    }
                    HalynScrubber {
                        objectName: "volumeBar"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 88
                        value: MusicManager.volume
                        fill: Qt.rgba(1, 1, 1, 0.72)
                        onMoved: (v) => MusicManager.setVolume(v)
                    }
                    LucideIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 9; height: 9; size: 9; weight: 1.9
                        paths: Lucide.volHi
                        color: DS.textTertiary
                    }
                }
            }
        }
    }
}
