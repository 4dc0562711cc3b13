pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The glances module: the CPU, memory and disk gauges, the weather card beside the desktop
// switches, and the network and battery strip. While shown it watches the system monitor and
// the weather and re-reads the switches every 2 s; GlancesViewModel decides what each row shows.
Item {
    id: view
    objectName: "glances"

    GlancesToggles {
        id: toggleState
    }
    GlancesViewModel {
        id: glances
        toggles: toggleState
        shown: view.visible
    }
    GlancesWeatherCard {
        id: weatherState
        weather: WeatherService.weather
        place: WeatherService.placeName
        status: WeatherService.status
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            objectName: "gauges"
            Layout.fillWidth: true
            spacing: 8
            GaugeRing {
                objectName: "cpuGauge"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                icon: Lucide.cpu
                label: qsTr("CPU")
                fraction: glances.cpuFraction
                history: glances.cpuHistory
            }
            GaugeRing {
                objectName: "memoryGauge"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                icon: Lucide.ram
                label: qsTr("Memory")
                fraction: glances.memoryFraction
                history: glances.memoryHistory
                detail: glances.memoryDetail
            }
            GaugeRing {
                objectName: "diskGauge"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                icon: Lucide.disk
                label: qsTr("Disk")
                fraction: glances.diskFraction
                detail: glances.diskDetail
            }
        }
        RowLayout {
            objectName: "cards"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 8
            GlancesWeatherView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                card: weatherState
            }
            GlancesTogglesCard {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                toggles: toggleState
            }
        }
        GlancesNetStrip {
            Layout.fillWidth: true
            Layout.preferredHeight: 20
            glances: glances
        }
    }
}
