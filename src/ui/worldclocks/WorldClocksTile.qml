pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The time in the first three saved zones, redrawn every 30 s while shown.
Item {
    id: tile
    objectName: "worldClockTile"
    property var glyph: []

    FrameTimeline {
        id: timeline
        objectName: "worldClockTimeline"
        // As each minute begins: every zone's minute changes on the same instant.
        interval: 60
        aligned: true
    }
    DashboardTileHead {
        id: head
        glyph: tile.glyph
        title: qsTr("World Clocks")
    }
    Column {
        anchors.top: head.bottom
        anchors.topMargin: 5
        width: parent.width
        spacing: 3
        Repeater {
            model: Math.min(WorldClockStore.zoneIds.length, 3)
            delegate: Item {
                id: zone
                required property int index
                readonly property string zoneId: WorldClockStore.zoneIds[index] ?? ""
                width: parent ? parent.width : 0
                height: Math.max(place.implicitHeight, timeText.implicitHeight)
                HalynText {
                    id: place
                    anchors.left: parent.left
                    anchors.right: timeText.left
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    text: ClockTileText.placeName(zone.zoneId)
                    pixelSize: 11
                    color: DS.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                HalynText {
                    id: timeText
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: ClockTileText.worldTime(zone.zoneId, timeline.time)
                    pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }
        }
    }
}
