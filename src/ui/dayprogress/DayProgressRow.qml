import QtQuick
import Halyn
import Halyn.Ui

// One entry of the day-progress timeline: its time, a node coloured by DayProgressModel
// (done, soon, else quiet) and its title over its kind. A tap unfolds a long title.
Item {
    id: row
    required property string itemId
    required property string timeText
    required property string title
    required property string kindText
    required property bool done
    required property bool soon
    required property color nodeColor
    property bool expanded: false
    // Only a tap animates the change of height.
    property bool tapped: false

    objectName: "dayRow:" + itemId

    implicitHeight: Math.max(texts.implicitHeight, 13)
    Behavior on implicitHeight {
        enabled: row.tapped && !DS.reduceMotion
        NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing }
    }

    HalynText {
        id: time
        width: 46
        text: row.timeText
        pixelSize: 10
        font.weight: Font.Medium
        color: DS.textTertiary
    }
    Item {
        id: node
        x: time.width + 11
        y: 1 + Math.max(0, Math.round((titleLine.height - 11) / 2) - 1) // on the title's first line
        width: 11
        height: 11
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: 2
            border.color: row.nodeColor
        }
        Rectangle {
            // Placed by hand: centring 6 in 11 rounds to whole pixels and leans left.
            x: 2.5
            y: 2.5
            width: 6
            height: 6
            radius: 3
            visible: row.done
            color: DS.batteryGreen
        }
    }
    Column {
        id: texts
        x: node.x + node.width + 11
        width: row.width - x
        spacing: 1
        HalynText {
            id: titleText
            objectName: "dayProgressTitle"
            width: parent.width
            text: row.title
            pixelSize: 12
            font.weight: row.soon ? Font.DemiBold : Font.Medium
            font.strikeout: row.done
            color: row.done ? DS.textTertiary : DS.textPrimary
            maximumLineCount: row.expanded ? 1000 : 1
            wrapMode: row.expanded ? Text.Wrap : Text.NoWrap
            elide: row.expanded ? Text.ElideNone : Text.ElideRight
        }
        HalynText {
            text: row.kindText
            pixelSize: 9
            color: DS.textTertiary
        }
    }
    FontMetrics {
        id: titleLine
        font: titleText.font
    }
    MouseArea {
        anchors.fill: texts
        onClicked: {
            row.tapped = true
            row.expanded = !row.expanded
        }
    }
}
