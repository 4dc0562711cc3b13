import QtQuick
import Halyn
import Halyn.Ui

// One cell of the calendar's month grid: the day's number (today on the plan accent, the
// selection on a faint circle) and a dot when the day holds events; a blank when day is 0.
Item {
    id: cell
    property int day
    property bool isToday
    property bool isSelected
    property bool hasEvent
    signal picked()

    objectName: day > 0 ? "day:" + day : ""
    height: 26

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        width: 24
        height: 24
        visible: cell.day > 0

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            visible: cell.isToday || cell.isSelected
            color: cell.isToday ? DS.Accent.plan : Qt.rgba(1, 1, 1, 0.14)
        }
        HalynText {
            anchors.centerIn: parent
            text: cell.day
            pixelSize: 11
            font.weight: cell.isToday || cell.isSelected ? Font.Bold : Font.Normal
            color: cell.isToday ? "white" : cell.isSelected ? DS.textPrimary : DS.textSecondary
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: -2
            width: 4
            height: 4
            radius: 2
            color: DS.Accent.plan
            visible: cell.hasEvent && !cell.isToday
        }
    }
    MouseArea {
        anchors.fill: parent
        enabled: cell.day > 0
        onClicked: cell.picked()
    }
}
