import QtQuick
import Halyn

// The level visualizer of the music wing: four bars, up to 14 points high.
Row {
    id: bars
    property bool playing: false
    property color tint: "white"
    property bool still: false

    spacing: 2.5
    height: 14

    Repeater {
        model: 4
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 2.5
            height: 3
            radius: 1.25
            color: bars.tint
        }
    }
}
