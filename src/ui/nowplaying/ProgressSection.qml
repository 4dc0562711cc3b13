import QtQuick
import Halyn
import Halyn.Ui

// The live position bar and its two times. Dragging shows the dragged place and seeks once on
// release (PlaybackProgress decides); without a duration only a 10-pixel space remains.
Item {
    id: root
    property color accent: "white"

    implicitHeight: progress.hasDuration ? column.implicitHeight : 10

    PlaybackProgress {
        id: progress
    }
    // Twice a second while playing, once a minute while paused; still while hidden.
    FrameTimeline {
        interval: progress.tickInterval
        paused: !progress.hasDuration
        onTimeChanged: progress.refresh()
    }

    Column {
        id: column
        visible: progress.hasDuration
        width: parent.width
        spacing: 2
        HalynScrubber {
            objectName: "progressBar"
            width: parent.width
            value: progress.fraction
            fill: root.accent
            glow: true
            onMoved: (v) => progress.drag(v)
            onCommitted: (v) => progress.release(v)
        }
        Item {
            width: parent.width
            height: elapsed.implicitHeight
            HalynText {
                id: elapsed
                text: progress.elapsedText
                pixelSize: 9.5
                font.weight: Font.Medium
                color: DS.textTertiary
            }
            HalynText {
                anchors.right: parent.right
                text: progress.remainingText
                pixelSize: 9.5
                font.weight: Font.Medium
                color: DS.textTertiary
            }
        }
    }
}
