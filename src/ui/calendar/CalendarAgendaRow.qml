import QtQuick
import Halyn
import Halyn.Ui

// One event of the calendar's day agenda: its calendar's colour bar, its title and its times.
Item {
    id: row
    required property string eventId
    required property string title
    required property string timeText
    required property color color

    implicitHeight: texts.implicitHeight + 10

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: DS.Depth.l1Fill
    }
    Rectangle {
        x: 8
        y: 6
        width: 3
        height: row.height - 12
        radius: 1.5
        color: row.color
    }
    Column {
        id: texts
        x: 8 + 3 + 8
        y: 5
        width: row.width - x - 8
        spacing: 1
        HalynText {
            width: parent.width
            text: row.title
            pixelSize: 11
            font.weight: Font.Medium
            color: DS.textPrimary
            elide: Text.ElideRight
        }
        HalynText {
            width: parent.width
            text: row.timeText
            pixelSize: 9.5
            color: DS.textSecondary
            elide: Text.ElideRight
        }
    }
}
