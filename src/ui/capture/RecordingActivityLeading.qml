import QtQuick
import Halyn

// Leading wing of the recording notice: a red dot that blinks in step with the wall clock,
// 0.8 s bright and 0.8 s dim, fading between the two.
Item {
    id: leading
    width: 8
    height: 8

    FrameTimeline {
        id: clock
        interval: 0.5
    }

    Item {
        objectName: "dot"
        anchors.fill: parent
        opacity: CaptureService.dotOn(clock.time) ? 1.0 : 0.35
        Behavior on opacity {
            NumberAnimation { duration: 400; easing.type: Easing.InOutQuad }
        }
        SoftShadow {
            anchors.fill: dot
            anchors.margins: -padding
            radius: leading.width / 2
            blur: 4
            color: Qt.rgba(DS.recordingRed.r, DS.recordingRed.g, DS.recordingRed.b, 0.6)
        }
        Rectangle {
            id: dot
            anchors.fill: parent
            radius: width / 2
            color: DS.recordingRed
        }
    }
}
