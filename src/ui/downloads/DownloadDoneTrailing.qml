import QtQuick
import Halyn
import Halyn.Ui

// Trailing wing of a finished download: "Downloaded · " whole, then the name with its middle
// elided, so the word, the name's start and its extension all stay readable.
Row {
    id: row

    property string name
    // The wing's room left of its right margin.
    readonly property real maxWidth: DownloadManager.doneWingWidth - 16

    HalynText {
        id: word
        objectName: "doneWord"
        text: DownloadManager.doneWord(row.name)
        pixelSize: 11
        font.weight: Font.Medium
        color: DS.textSecondary
        maximumLineCount: 1
    }
    HalynText {
        objectName: "doneName"
        visible: row.name !== ""
        width: Math.min(implicitWidth, Math.max(0, row.maxWidth - word.implicitWidth))
        text: row.name
        pixelSize: 11
        font.weight: Font.Medium
        color: DS.textSecondary
        maximumLineCount: 1
        elide: Text.ElideMiddle
    }
}
