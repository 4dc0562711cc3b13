import QtQuick
import Halyn
import Halyn.Ui

// The two-line label of a setting row: the title over a one-line subtitle.
Column {
    id: root
    property string title
    property string subtitle
    spacing: 1

    HalynText {
        width: Math.min(implicitWidth, root.width)
        text: root.title
        pixelSize: 11
        font.weight: Font.Medium
        color: DS.textPrimary
    }
    HalynText {
        width: Math.min(implicitWidth, root.width)
        text: root.subtitle
        pixelSize: 9
        color: DS.textTertiary
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
