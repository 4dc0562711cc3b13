import QtQuick
import Halyn
import Halyn.Ui

// Trailing wing of a download in progress: the percentage, or the bytes received so far.
HalynText {
    objectName: "downloadLabel"
    text: DownloadManager.label
    pixelSize: 11.5
    font.weight: Font.DemiBold
    color: DS.textPrimary
}
