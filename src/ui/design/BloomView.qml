import QtQuick
import Halyn

// A soft radial glow in the accent colour near the top-left, breathing slowly (6.5 s) while
// music plays; still, at its brightest, otherwise or under reduce motion.
Item {
    id: root
    property color accent: DS.Accent.coral
    property bool isPlaying: false
    property real intensity: 1
    property bool reduceMotion: DS.reduceMotion

    FrameTimeline {
        id: clock
        interval: 0.05
        paused: !root.isPlaying || root.reduceMotion
    }
    BloomItem {
        anchors.fill: parent
        accent: root.accent
        // Painted once per colour, size or intensity; the breathing only fades the painted image.
        strength: root.intensity
        opacity: Looks.bloomStrength(clock.time, root.isPlaying, root.reduceMotion, 1)
    }
}
