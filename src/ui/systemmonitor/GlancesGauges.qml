import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The Glances gauges: CPU, memory and disk, each with its history or detail line.
RowLayout {
    id: gauges
    spacing: 8

    SystemGlance {
        id: system
    }
    GaugeRing {
        objectName: "cpuGauge"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        icon: Lucide.cpu
        label: qsTr("CPU")
        fraction: system.cpuFraction
        history: system.cpuHistory
    }
    GaugeRing {
        objectName: "memoryGauge"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        icon: Lucide.ram
        label: qsTr("Memory")
        fraction: system.memoryFraction
        history: system.memoryHistory
        detail: system.memoryDetail
    }
    GaugeRing {
        objectName: "diskGauge"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        icon: Lucide.disk
        label: qsTr("Disk")
        fraction: system.diskFraction
        detail: system.diskDetail
    }
}
