import QtQuick
import Halyn
import Halyn.Ui

// The time ("HH:mm" whatever the locale's habit) and the date, once a second while shown.
Item {
    id: tile
    objectName: "clockTile"
    property var glyph: []

    FrameTimeline {
        id: timeline
        objectName: "clockTimeline"
        interval: 1
    }
    DashboardTileHead {
        id: head
        glyph: tile.glyph
        title: qsTr("Clock")
    }
    Column {
        anchors.top: head.bottom
        anchors.topMargin: 2
        width: parent.width
        spacing: 1
        HalynText {
            objectName: "clockTime"
            text: ClockTileText.clockTime(timeline.time)
            pixelSize: 26
            font.weight: Font.DemiBold
        }
        HalynText {
            text: ClockTileText.clockDate(timeline.time)
            pixelSize: 10
            color: DS.textSecondary
        }
    }
}
