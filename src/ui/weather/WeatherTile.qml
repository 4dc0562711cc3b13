import QtQuick
import Halyn
import Halyn.Ui

// The weather where the machine is: temperature, condition and, at the bottom, the place.
Item {
    id: tile
    objectName: "weatherTile"
    property var glyph: []

    WeatherTileSource {
        id: source
    }
    DashboardTileHead {
        id: head
        glyph: tile.glyph
        title: qsTr("Weather")
    }
    Column {
        anchors.top: head.bottom
        anchors.topMargin: 4
        width: parent.width
        spacing: 4
        visible: !source.unavailable
        TemperatureText {
            objectName: "weatherTemperature"
            text: source.temperature
            missing: !source.hasReading
            pixelSize: 28
            weight: Font.DemiBold
            letterSpacing: -0.6
        }
        HalynText {
            width: parent.width
            text: source.condition
            pixelSize: 11
            color: DS.textSecondary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    HalynText {
        anchors.bottom: parent.bottom
        width: parent.width
        visible: !source.unavailable && text.length > 0
        text: source.place
        pixelSize: 8.5
        font.weight: Font.Medium
        font.letterSpacing: 0.4
        color: DS.textTertiary
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    DashboardTileMessage {
        anchors.top: head.bottom
        anchors.topMargin: 4
        anchors.bottom: parent.bottom
        width: parent.width
        visible: source.unavailable
        text: qsTr("Weather unavailable")
    }
}
