pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The Bluetooth module: paired devices joined with the battery list, in a "Connected" and an
// "Other" section, each row with its status, level and a Connect or Disconnect pill for classic
// devices. While shown, the paired list refreshes (the manager's watch); the charging pulse, the
// list and hover animations run whatever reduce motion says.
Item {
    id: view
    objectName: "bluetoothView"

    WatchWhileShown {
        target: BluetoothManager
        active: view.visible
    }
    BluetoothRows {
        id: rows
    }

    EmptyStateView {
        objectName: "bluetoothEmpty"
        anchors.fill: parent
        visible: rows.isEmpty
        systemName: "wave.3.right"
        title: rows.emptyTitle
        subtitle: rows.emptySubtitle
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: !rows.isEmpty
        contentWidth: width
        contentHeight: stack.implicitHeight + 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: stack
            width: scroller.width
            spacing: 8
            move: Transition {
                NumberAnimation { properties: "y"; duration: DS.tabSpring.duration; easing: DS.tabSpring.easing }
            }

            DeviceSection {
                objectName: "connectedSection"
                visible: rows.connectedRows.count > 0
                title: qsTr("Connected")
                model: rows.connectedRows
            }
            DeviceSection {
                objectName: "otherSection"
                visible: rows.otherRows.count > 0
                topPadding: rows.connectedRows.count > 0 ? 3 : 0
                title: qsTr("Other")
                model: rows.otherRows
            }
        }
    }

    component DeviceSection: Column {
        id: section
        required property string title
        required property var model

        width: stack.width
        spacing: 6

        SectionLabel {
            x: 3
            width: section.width - 3
            title: section.title
        }
        Column {
            width: section.width
            spacing: 6
            move: Transition {
                NumberAnimation { properties: "y"; duration: DS.tabSpring.duration; easing: DS.tabSpring.easing }
            }
            Repeater {
                model: section.model
                delegate: DeviceRow {
                    width: section.width
                }
            }
        }
    }

    component DeviceRow: Item {
        id: row
        required property string key
        required property string name
        required property bool headphones
        required property bool connected
        required property int battery
        required property string percentText
        required property color percentColor
        required property int charge
        required property string statusText
        required property color statusColor
        required property string toggleId
        required property string pillText
        required property string pillTip
        required property color pillTextColor
        required property color pillFill
        required property color pillBorder
        readonly property bool dim: !connected
        readonly property bool hasToggle: toggleId.length > 0
        readonly property color tint: connected ? DS.Accent.glances : DS.textTertiary

        objectName: "bluetoothRow:" + key
        height: 50

        Rectangle {
            anchors.fill: parent
            radius: 11
            color: Qt.rgba(1, 1, 1, rows.fillOpacity(rowHover.hovered, row.hasToggle, row.dim))
            border.width: 0.5
            border.color: row.connected ? Qt.rgba(DS.Accent.glances.r, DS.Accent.glances.g, DS.Accent.glances.b, 0.18)
                                        : DS.Depth.l1Rim
            Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
        }
        HoverRegion { id: rowHover; anchors.fill: parent }

        Row {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 11

            Rectangle {
                width: 34
                height: 34
                radius: 17
                color: Qt.rgba(row.tint.r, row.tint.g, row.tint.b, row.connected ? 0.14 : 0.06)
                LucideIcon {
                    anchors.centerIn: parent
                    width: 15
                    height: 15
                    size: 15
                    weight: 1.9
                    paths: row.headphones ? Lucide.headphones : Lucide.bluetooth
                    color: row.tint
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1
                HalynText {
                    width: row.width - 12 - 34 - 11 - 8 - trailing.width - 12
                    text: row.name
                    pixelSize: 13
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: row.dim ? DS.textSecondary : DS.textPrimary
                }
                HalynText {
                    objectName: "status"
                    text: row.statusText
                    pixelSize: 10.5
                    font.weight: Font.Medium
                    color: row.statusColor
                }
            }
        }

        Row {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 7

            Item {
                objectName: "pill"
                visible: row.hasToggle
                anchors.verticalCenter: parent.verticalCenter
                width: pillLabel.implicitWidth + 22
                height: 24
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: row.pillFill
                    border.width: 1
                    border.color: row.pillBorder
                }
                HalynText {
                    id: pillLabel
                    anchors.centerIn: parent
                    text: row.pillText
                    pixelSize: 10
                    font.weight: Font.DemiBold
                    color: row.pillTextColor
                }
                HoverRegion { id: pillHover; anchors.fill: parent }
                HelpText { shown: pillHover.hovered; text: row.pillTip }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: BluetoothManager.toggle(row.toggleId)
                }
            }
            HalynText {
                objectName: "percent"
                visible: row.battery >= 0
                anchors.verticalCenter: parent.verticalCenter
                text: row.percentText
                pixelSize: 12
                font.weight: Font.DemiBold
                color: row.percentColor
            }
            DeviceBatteryBar {
                visible: row.battery >= 0
                anchors.verticalCenter: parent.verticalCenter
                level: row.battery
                charge: row.charge
            }
        }
    }
}
