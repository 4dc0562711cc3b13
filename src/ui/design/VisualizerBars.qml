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

    VisualizerBarsItem {
        id: bars
        anchors.verticalCenter: parent.verticalCenter
        width: implicitWidth
        height: root.maxHeight
        barCount: Math.max(root.barCount, 0)
        maxHeight: root.maxHeight
        tint: root.tint
        moving: root.moving
        time: clock.time
    }
}
