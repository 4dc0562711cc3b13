import QtQuick
import Halyn
import Halyn.Ui

// Trailing wing of the task-due notice: the task's title on one line, cut to the wing.
HalynText {
    property string title: ""

    width: Math.min(implicitWidth, 60)
    text: title
    textFormat: Text.PlainText
    pixelSize: 11
    font.weight: Font.DemiBold
    color: DS.textPrimary
    elide: Text.ElideRight
    maximumLineCount: 1
}
