import QtQuick
import Halyn
import Halyn.Ui

// One load row: label, a bar filled in the load's colour, and the rounded percentage.
Item {
    id: row
    property string label
    // A fraction, or undefined while there is none.
    property var value

    readonly property var bar: TileText.statBar(value)
    implicitHeight: Math.max(name.implicitHeight, 5)

    HalynText {
        id: name
        anchors.verticalCenter: parent.verticalCenter
        width: 38
        text: row.label
        pixelSize: 9.5
        font.weight: Font.Medium
        color: DS.textSecondary
        elide: Text.ElideRight
    }
    Item {
        id: track
        anchors.left: name.right
        anchors.leftMargin: 7
        anchors.right: number.left
        anchors.rightMargin: 7
        anchors.verticalCenter: parent.verticalCenter
        height: 5
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.1)
        }
        Rectangle {
            objectName: "statFill"
            visible: row.bar.hasValue
            width: TileText.statFill(row.value, track.width)
            height: parent.height
            radius: height / 2
            color: row.bar.color
        }
    }
    HalynText {
        id: number
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        horizontalAlignment: Text.AlignRight
        text: row.bar.number
        pixelSize: 9.5
        font.weight: Font.DemiBold
        color: DS.textSecondary
    }
}
