import QtQuick
import Halyn
import Halyn.Ui

// One world clock: its face, city, day and offset against home, and its time. Rows other than
// home carry a remove button, dimmed until the pointer is over the row.
Item {
    id: row
    objectName: "clockRow:" + zoneId
    required property string zoneId
    required property string city
    required property string sub
    required property string time
    required property bool removable
    required property real hourAngle
    required property real minuteAngle
    required property bool day
    readonly property bool hovering: hover.hovered
    signal removeClicked()

    height: 52

    HoverRegion { id: hover; anchors.fill: parent }

    RoundedSurface {
        anchors.fill: parent
        radius: 11
        color: DS.Depth.l1Fill
        rimColor: DS.Depth.l1Rim
        rimBottomColor: DS.Depth.l1Rim
        rimWidth: 0.5
    }

    MiniClockFace {
        id: face
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        height: 32
        day: row.day
        hourAngle: row.hourAngle
        minuteAngle: row.minuteAngle
        Behavior on hourAngle { RotationAnimation { duration: DS.micro.duration; easing: DS.micro.easing; direction: RotationAnimation.Shortest } }
        Behavior on minuteAngle { RotationAnimation { duration: DS.micro.duration; easing: DS.micro.easing; direction: RotationAnimation.Shortest } }
    }

    Column {
        anchors.left: face.right
        anchors.leftMargin: 12
        anchors.right: clock.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1
        HalynText {
            width: parent.width
            text: row.city
            pixelSize: 13
            font.weight: Font.DemiBold
            color: DS.textPrimary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        HalynText {
            width: parent.width
            text: row.sub
            pixelSize: 10
            color: DS.textTertiary
            elide: Text.ElideRight
        }
    }

    HalynText {
        id: clock
        anchors.right: remove.visible ? remove.left : parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: row.time
        pixelSize: 23
        font.weight: Font.Light
        color: DS.textPrimary
    }

    DestructiveIconButton {
        id: remove
        objectName: "removeCity"
        visible: row.removable
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        icon: Lucide.x
        size: 26
        fullStrength: row.hovering
        help: qsTr("Remove city")
        onClicked: row.removeClicked()
    }
}
