pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The first three accessories with their battery level (red at 20 % or less).
Item {
    id: tile
    objectName: "devicesTile"
    property var glyph: []

    DevicesTileSource {
        id: source
    }
    DashboardTileHead {
        id: head
        glyph: tile.glyph
        title: qsTr("Devices")
    }
    Column {
        anchors.top: head.bottom
        anchors.topMargin: 6
        width: parent.width
        spacing: 6
        Repeater {
            model: source.rows
            delegate: Item {
                id: device
                required property string name
                required property string levelText
                required property color levelColor
                width: parent ? parent.width : 0
                height: Math.max(nameText.implicitHeight, levelLabel.implicitHeight)
                HalynText {
                    id: nameText
                    anchors.left: parent.left
                    anchors.right: levelLabel.left
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    text: device.name
                    pixelSize: 10.5
                    color: DS.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                HalynText {
                    id: levelLabel
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: device.levelText
                    pixelSize: 10
                    font.weight: Font.DemiBold
                    color: device.levelColor
                }
            }
        }
    }
    DashboardTileMessage {
        anchors.top: head.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        width: parent.width
        visible: source.rows.count === 0
        text: qsTr("No devices")
    }
}
