pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The Glances weather card: the sky and sun of the weather code, a cloud drifting along the
// leading edge (still under reduce motion), the temperature, condition, high and low, the
// coming hours as bars when they fit, and the place. `card` decides every colour and text.
Item {
    id: root
    readonly property GlancesWeatherCard card: weatherState
    property bool reduceMotion: DS.reduceMotion

    GlancesWeatherCard {
        id: weatherState
        weather: WeatherService.weather
        place: WeatherService.placeName
        status: WeatherService.status
    }

    SkyBackdrop {
        anchors.fill: parent
        radius: 16
        colors: root.card.skyColors
        sunOpacity: root.card.sunOpacity
    }
    Item {
        anchors.fill: parent
        clip: true
        FrameTimeline {
            id: cloudClock
            interval: 0.05
            paused: root.reduceMotion || !root.visible
        }
        LucideIcon {
            objectName: "cloud"
            x: root.card.cloudX(cloudClock.time, root.reduceMotion || cloudClock.paused)
            y: 18
            width: 54
            height: 54
            paths: Lucide.cloud
            size: 54
            weight: 1.2
            color: Qt.rgba(1, 1, 1, 0.16)
        }
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 13
        anchors.rightMargin: 13
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        clip: true

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            spacing: 5

            RowLayout {
                id: head
                Layout.fillWidth: true
                spacing: 8
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                    Layout.fillWidth: true
                    spacing: 2
                    TemperatureText {
                        objectName: "temperature"
                        visible: !root.card.showsUnavailable
                        text: root.card.temperatureText
                        missing: !root.card.hasReading
                        pixelSize: 32
                        weight: Font.DemiBold
                        letterSpacing: -0.6
                        color: "white"
                    }
                    HalynText {
                        objectName: "unavailableTitle"
                        visible: root.card.showsUnavailable
                        topPadding: 3
                        text: root.card.temperatureText
                        pixelSize: 12.5
                        font.weight: Font.DemiBold
                        color: Qt.rgba(1, 1, 1, 0.85)
                    }
                    HalynText {
                        objectName: "condition"
                        Layout.fillWidth: true
                        text: root.card.conditionText
                        pixelSize: root.card.showsUnavailable ? 10.5 : 11
                        color: Qt.rgba(1, 1, 1, root.card.showsUnavailable ? 0.6 : 0.78)
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                ColumnLayout {
                    visible: root.card.hasReading
                    Layout.alignment: Qt.AlignTop | Qt.AlignRight
                    spacing: 1
                    HalynText {
                        Layout.alignment: Qt.AlignRight
                        text: root.card.highText
                        pixelSize: 10.5
                        color: Qt.rgba(1, 1, 1, 0.72)
                    }
                    HalynText {
                        Layout.alignment: Qt.AlignRight
                        text: root.card.lowText
                        pixelSize: 10.5
                        color: Qt.rgba(1, 1, 1, 0.72)
                    }
                }
            }
            Row {
                id: bars
                objectName: "forecastBars"
                readonly property int count: root.card.forecastBars.length
                Layout.fillWidth: true
                Layout.preferredHeight: 20
                visible: root.card.hasForecast
                         && root.card.fitsForecast(content.height, head.implicitHeight
                                                   + (place.visible ? 5 + place.implicitHeight : 0))
                spacing: 4
                Repeater {
                    model: root.card.forecastBars
                    delegate: Item {
                        id: slot
                        required property var modelData
                        width: bars.count > 0 ? (bars.width - bars.spacing * (bars.count - 1)) / bars.count : 0
                        height: bars.height
                        RoundedSurface {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: slot.modelData.height
                            radius: 2.5
                            color: Qt.rgba(1, 1, 1, slot.modelData.opacity)
                        }
                    }
                }
            }
            HalynText {
                id: place
                objectName: "placeLine"
                visible: root.card.placeLine.length > 0
                text: root.card.placeLine
                pixelSize: 9
                font.weight: Font.Medium
                font.letterSpacing: 0.4
                color: Qt.rgba(1, 1, 1, 0.6)
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }
    }
    RoundedSurface {
        anchors.fill: parent
        radius: 16
        rimColor: DS.Depth.l1Rim
        rimWidth: 1
    }
}
