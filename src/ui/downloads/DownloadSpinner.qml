import QtQuick
import Halyn

// A download of unknown size: a short arc turning once every 1.2 s in step with the wall
// clock over a faint track, with the arrow in the middle. The arc is painted once and turned.
Item {
    width: 16
    height: 16

    FrameTimeline {
        id: clock
        interval: 1 / 30
    }
    ArcStrokeItem {
        anchors.fill: parent
        color: Qt.rgba(1, 1, 1, 0.18)
        lineWidth: 2
    }
    ArcStrokeItem {
        objectName: "spinnerArc"
        anchors.fill: parent
        fraction: 0.28
        color: Qt.rgba(1, 1, 1, 0.92)
        lineWidth: 2
        roundCaps: true
        rotation: DownloadManager.spinnerAngle(clock.time)
    }
    DownloadArrow {
        anchors.centerIn: parent
    }
}
