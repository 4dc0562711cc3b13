import QtQuick
import Halyn
import Halyn.Ui

// Status dots of every kind (moving and under reduce motion), the bloom while playing and
// still, and the accent sweep held mid-crossing, on a panel-sized dark body; framed with room
// for the dots' glow.
Column {
    spacing: 14
    padding: 8

    component Caption: HalynText { pixelSize: 10; color: DS.textTertiary }

    Row {
        spacing: 22
        Repeater {
            model: [
                { kind: Looks.Running, name: "running" },
                { kind: Looks.Waiting, name: "waiting" },
                { kind: Looks.Alert, name: "alert" },
                { kind: Looks.Idle, name: "idle" },
            ]
            Column {
                spacing: 6
                Row {
                    spacing: 10
                    StatusDot { kind: modelData.kind; size: 8; reduceMotion: false }
                    StatusDot { kind: modelData.kind; size: 12; reduceMotion: true }
                }
                Caption { text: modelData.name }
            }
        }
        Caption { text: "(left: moving, right: reduce motion)" }
    }
    Row {
        spacing: 14
        Repeater {
            model: [
                { title: "bloom, playing, intensity 1", playing: true, intensity: 1, accent: DS.Accent.coral },
                { title: "bloom, still, intensity 2", playing: false, intensity: 2, accent: DS.Accent.glances },
            ]
            Column {
                spacing: 4
                Caption { text: modelData.title }
                Rectangle {
                    width: 330
                    height: 154
                    color: "black"
                    clip: true
                    BloomView {
                        // Drawn at panel size and shown at half scale.
                        width: 660
                        height: 308
                        scale: 0.5
                        transformOrigin: Item.TopLeft
                        accent: modelData.accent
                        isPlaying: modelData.playing
                        intensity: modelData.intensity
                        reduceMotion: false
                    }
                }
            }
        }
    }
    Column {
        spacing: 4
        Caption { text: "accent sweep at 0.2 of its travel" }
        Rectangle {
            width: 674
            height: 120
            radius: 16
            color: "black"
            clip: true
            AccentSweep {
                anchors.fill: parent
                autoPlay: false
                reduceMotion: false
                travel: 0.2
            }
        }
    }
}
