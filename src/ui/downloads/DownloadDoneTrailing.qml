import QtQuick
import Halyn
import Halyn.Ui

// Trailing wing of a finished download: "Downloaded · name", the middle of a long name elided
// so both ends stay.
HalynText {
    property string name

    objectName: "doneText"
    width: Math.min(implicitWidth, 62)
    text: DownloadManager.doneText(name)
    pixelSize: 11
    font.weight: Font.Medium
    color: DS.textSecondary
    maximumLineCount: 1
    elide: Text.ElideMiddle
}
