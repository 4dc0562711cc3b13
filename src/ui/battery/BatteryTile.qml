import QtQuick
import Halyn
import Halyn.Ui

// The machine's own battery: the charge and where the power comes from.
Item {
    id: tile
    objectName: "batteryTile"
    property var glyph: []
    readonly property bool hasBattery: PowerMonitor.batteryPercent !== undefined && PowerMonitor.batteryPercent !== null

    DashboardTileHead {
        id: head
        glyph: tile.glyph
        title: qsTr("Battery")
    }
    Column {
        anchors.top: head.bottom
        anchors.topMargin: 6
        width: parent.width
        spacing: 6
        visible: tile.hasBattery
        HalynText {
            objectName: "batteryPercent"
            text: tile.hasBattery ? BatteryTileText.percentText(PowerMonitor.batteryPercent) : ""
            pixelSize: 28
            font.weight: Font.DemiBold
        }
        Row {
            spacing: 4
            LucideIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: PowerMonitor.isCharging
                width: 10
                height: 10
                paths: Lucide.plug
                size: 10
                weight: 2.0
                color: DS.batteryGreen
            }
            HalynText {
                anchors.verticalCenter: parent.verticalCenter
                text: BatteryTileText.powerText(PowerMonitor.isCharging, PowerMonitor.onACPower)
                pixelSize: 10.5
                color: BatteryTileText.powerColor(PowerMonitor.isCharging)
            }
        }
    }
    DashboardTileMessage {
        anchors.top: head.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        width: parent.width
        visible: !tile.hasBattery
        text: qsTr("No battery")
    }
}
