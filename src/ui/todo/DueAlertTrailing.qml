import QtQuick
import Halyn
import Halyn.Ui

// Trailing wing of the task-due notice: the task's title on one line, cut to the room its
// wing leaves (DueAlertMonitor sizes the wing to the title).
HalynText {
    property string title: ""
    property real room: 60

    width: Math.min(implicitWidth, room)
    text: title
    textFormat: Text.PlainText
    pixelSize: 11
    font.weight: Font.DemiBold
    color: DS.textPrimary
    elide: Text.ElideRight
    maximumLineCount: 1
}
