import QtQuick
import Halyn
import Halyn.Ui

// CPU, memory and disk load rows; the board watches the monitor while the dashboard shows.
Item {
    id: tile
    objectName: "systemTile"
    property var glyph: []

    DashboardTileHead {
        id: head
        glyph: tile.glyph
        title: qsTr("System")
    }
    Column {
        anchors.top: head.bottom
        anchors.topMargin: 8
        width: parent.width
        spacing: 8
        DashboardStatBar {
            width: parent.width
            label: qsTr("CPU")
            value: SystemMonitor.cpu
        }
        DashboardStatBar {
            width: parent.width
            label: qsTr("Memory")
            value: SystemMonitor.memoryFraction
        }
        DashboardStatBar {
            width: parent.width
            label: qsTr("Disk")
            value: SystemMonitor.diskUsedFraction
        }
    }
}
