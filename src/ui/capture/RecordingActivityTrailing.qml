import QtQuick
import Halyn
import Halyn.Ui

// Trailing wing of the recording notice: the time since the recording was asked for, once a
// second while it shows.
HalynText {
    objectName: "elapsed"
    text: CaptureService.elapsedText(CaptureService.recordingStartedAt, clock.time)
    pixelSize: 11.5
    font.weight: Font.DemiBold
    color: DS.recordingRed

    FrameTimeline {
        id: clock
        interval: 1
    }
}
