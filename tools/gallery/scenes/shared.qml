import QtQuick
import Halyn
import Halyn.Ui

// Visualizer bars (playing, paused, reduce motion, no bars), artwork with and without an
// image, marquee text that fits and that scrolls, empty states, and card chrome.
Column {
    spacing: 16
    width: 560

    component Caption: HalynText { pixelSize: 10; color: DS.textTertiary }

    Row {
        spacing: 24
        Repeater {
            model: [
                { title: "playing", playing: true, reduce: false, count: 5, height: 14 },
                { title: "paused", playing: false, reduce: false, count: 5, height: 14 },
                { title: "reduce motion", playing: true, reduce: true, count: 5, height: 30 },
                { title: "max 10: 3 pt", playing: false, reduce: false, count: 4, height: 10 },
                { title: "no bars", playing: true, reduce: false, count: 0, height: 14 },
            ]
            Column {
                spacing: 6
                Rectangle {
                    width: Math.max(bars.width, 1)
                    height: bars.height
                    color: Qt.rgba(1, 1, 1, 0.04)
                    VisualizerBars {
                        id: bars
                        isPlaying: modelData.playing
                        reduceMotion: modelData.reduce
                        barCount: modelData.count
                        maxHeight: modelData.height
                        tint: DS.Accent.coral
                    }
                }
                Caption { text: modelData.title }
            }
        }
    }
    Row {
        spacing: 16
        Column {
            spacing: 4
            ArtworkView { width: 64; height: 64; cornerRadius: 12; placeholderIconSize: 22; image: galleryArtwork }
            Caption { text: "image (cropped)" }
        }
        Column {
            spacing: 4
            ArtworkView { width: 64; height: 64; cornerRadius: 12; placeholderIconSize: 22 }
            Caption { text: "placeholder" }
        }
        Column {
            spacing: 4
            ArtworkView { width: 26; height: 26; cornerRadius: 6; placeholderIconSize: 12 }
            Caption { text: "wing size" }
        }
        Column {
            spacing: 8
            Caption { text: "marquee: fits / scrolls (at the fixture clock)" }
            Rectangle {
                width: 220
                height: fits.height
                color: Qt.rgba(1, 1, 1, 0.04)
                MarqueeText { id: fits; width: parent.width; text: "Short title"; pixelSize: 14; fontWeight: Font.DemiBold }
            }
            Rectangle {
                width: 220
                height: scrolls.height
                color: Qt.rgba(1, 1, 1, 0.04)
                MarqueeText { id: scrolls; width: parent.width; pixelSize: 14; fontWeight: Font.DemiBold
                    text: "A track title far too long for its box, so it scrolls" }
            }
        }
    }
    Row {
        spacing: 12
        Repeater {
            model: [
                { name: "magnifyingglass", title: "No results", subtitle: "Nothing matches what you typed. Try a shorter word." },
                { name: "wave.3.right", title: "No devices", subtitle: "Pair a Bluetooth device in the system settings." },
                { name: "something.else", title: "Nothing yet", subtitle: "Unknown names show four squares." },
            ]
            DepthCard {
                width: 178
                height: 120
                radius: 11
                EmptyStateView {
                    anchors.fill: parent
                    systemName: modelData.name
                    title: modelData.title
                    subtitle: modelData.subtitle
                }
            }
        }
    }
    Row {
        spacing: 12
        DepthCard {
            width: 170
            height: 60
            radius: 11
            HalynText { anchors.centerIn: parent; text: "level 1, radius 11"; pixelSize: 11; color: DS.textSecondary }
        }
        DepthCard {
            width: 170
            height: 60
            radius: 16
            elevated: true
            HalynText { anchors.centerIn: parent; text: "level 2, radius 16"; pixelSize: 11; color: DS.textSecondary }
        }
        DepthCard {
            width: 170
            height: 60
            radius: 0
            HalynText { anchors.centerIn: parent; text: "radius 0"; pixelSize: 11; color: DS.textSecondary }
        }
    }
}
