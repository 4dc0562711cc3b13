pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The battery-health module: a ring with the health and its condition, then the cycle count,
// the charge and the time estimate; a notice on a computer without a battery. The store reads
// when the screen appears and every 30 s while it shows.
Item {
    id: view
    objectName: "batteryHealthView"
    readonly property batteryInfo info: BatteryHealthStore.info

    Component.onCompleted: BatteryHealthStore.setShown(visible)
    onVisibleChanged: BatteryHealthStore.setShown(visible)
    Component.onDestruction: BatteryHealthStore.setShown(false)

    // Fits the module at the panel's usual height; scrolls where the header is taller.
    Flickable {
        id: scroller
        objectName: "batteryScroller"
        anchors.fill: parent
        visible: view.info.hasBattery
        contentWidth: width
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            objectName: "batteryContent"
            width: scroller.width - indicator.gutter
            spacing: 8

            Row {
                spacing: 16
                bottomPadding: 2
                Item {
                    width: 76
                    height: 76
                    ArcStrokeItem {
                        anchors.fill: parent
                        fraction: 1
                        lineWidth: 8
                        roundCaps: false
                        color: Qt.rgba(1, 1, 1, 0.08)
                    }
                    ArcStrokeItem {
                        objectName: "healthArc"
                        anchors.fill: parent
                        visible: view.info.healthKnown
                        fraction: view.info.ringFraction
                        lineWidth: 8
                        roundCaps: true
                        color: view.info.statusColor
                    }
                    LucideIcon {
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        size: 22
                        weight: 2
                        paths: Lucide.battery
                        color: view.info.statusColor
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    HalynText {
                        text: qsTr("Battery Health")
                        pixelSize: 12.5
                        font.weight: Font.DemiBold
                        color: DS.textSecondary
                    }
                    HalynText {
                        objectName: "healthText"
                        text: view.info.healthText
                        pixelSize: 34
                        font.weight: Font.DemiBold
                        color: DS.textPrimary
                    }
                    HalynText {
                        objectName: "conditionText"
                        text: view.info.condition
                        pixelSize: 12
                        font.weight: Font.Medium
                        color: view.info.statusColor
                    }
                }
            }
            StatTile {
                title: qsTr("Cycle count")
                value: view.info.cycleText
            }
            StatTile {
                title: qsTr("Current charge")
                value: view.info.chargePercent + "%  ·  " + view.info.chargingState
            }
            StatTile {
                objectName: "timeTile"
                visible: view.info.timeRemaining.length > 0
                title: view.info.timeTitle
                value: view.info.timeRemaining
            }
        }
    }
    FlickIndicator {
        id: indicator
        flickable: scroller
        active: scroller.movingVertically || scroller.contentHeight > scroller.height
    }

    Column {
        objectName: "noBattery"
        visible: !view.info.hasBattery
        anchors.centerIn: parent
        spacing: 6
        LucideIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 26
            height: 26
            size: 26
            weight: 1.8
            paths: Lucide.battery
            color: DS.textTertiary
        }
        HalynText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("No battery on this computer")
            pixelSize: 12.5
            font.weight: Font.DemiBold
            color: DS.textSecondary
        }
        HalynText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Battery health is only available on notebooks.")
            pixelSize: 10.5
            color: DS.textTertiary
        }
    }

    component StatTile: Item {
        id: tile
        property string title
        property string value
        width: content.width
        height: 36
        Rectangle {
            anchors.fill: parent
            radius: 11
            color: DS.Depth.l1Fill
            border.width: 0.5
            border.color: DS.Depth.l1Rim
        }
        HalynText {
            anchors.left: parent.left
            anchors.leftMargin: 13
            anchors.verticalCenter: parent.verticalCenter
            text: tile.title
            pixelSize: 12.5
            color: DS.textSecondary
        }
        HalynText {
            anchors.right: parent.right
            anchors.rightMargin: 13
            anchors.verticalCenter: parent.verticalCenter
            text: tile.value
            pixelSize: 13
            font.weight: Font.DemiBold
            color: DS.textPrimary
        }
    }
}
