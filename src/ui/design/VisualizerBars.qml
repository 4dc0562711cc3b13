pragma ComponentBehavior: Bound
import QtQuick
import Halyn

// A row of thin bars that dance while music plays; still bars stand at 0.18 of the height.
Item {
    id: root
    property bool isPlaying: false
    property int barCount: 5
    property real maxHeight: 14
    property color tint: DS.textPrimary
    property bool reduceMotion: DS.reduceMotion
    readonly property bool moving: isPlaying && !reduceMotion

    implicitWidth: bars.implicitWidth
    implicitHeight: maxHeight

    FrameTimeline {
        id: clock
        interval: 1 / 24
        paused: !root.moving
    }

    Row {
        id: bars
        height: root.maxHeight
        spacing: 2.5
        Repeater {
            model: Math.max(root.barCount, 0)
            Rectangle {
                id: bar
                required property int index
                anchors.verticalCenter: parent.verticalCenter
                width: 2.5
                radius: 1.25
                height: Looks.barHeight(bar.index, clock.time, root.moving, root.maxHeight)
                color: root.tint
            }
        }
    }
}
