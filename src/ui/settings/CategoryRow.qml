pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// One category of the Settings list: its icon tile, title and subtitle, and a chevron that
// leans right in the category's tone while hovered.
Item {
    id: root
    property string title
    property string subtitle
    property var icon: []
    property color tone
    property var chevron: []
    signal clicked()

    readonly property bool hovering: hover.hovered
    property real hoverProgress: hovering ? 1 : 0
    Behavior on hoverProgress { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }

    implicitHeight: 40

    // The glow exists only while it shows: a row at rest holds no shadow's pixels.
    Repeater {
        model: root.hoverProgress > 0 ? 1 : 0
        SoftShadow {
            anchors.fill: surface
            anchors.margins: -padding
            radius: 11
            blur: 14
            offsetY: 1
            color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.28)
            opacity: root.hoverProgress
        }
    }
    RoundedSurface {
        id: surface
        anchors.fill: parent
        radius: 11
        color: Qt.rgba(1, 1, 1, 0.045 + 0.04 * root.hoverProgress)
        rimColor: Qt.rgba(1, 1, 1, 0.08 + 0.07 * root.hoverProgress)
        rimBottomColor: "transparent"
        rimWidth: 1
    }
    Item {
        id: tile
        x: 10
        width: 30
        height: 30
        anchors.verticalCenter: parent.verticalCenter
        RoundedSurface {
            anchors.fill: parent
            radius: 11
            color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, 0.16)
            rimColor: Qt.rgba(1, 1, 1, 0.14)
            rimBottomColor: "transparent"
            rimWidth: 1
        }
        LucideIcon {
            anchors.centerIn: parent
            width: 16
            height: 16
            paths: root.icon
            size: 16
            weight: 1.9
            color: root.tone
        }
    }
    Column {
        anchors.left: tile.right
        anchors.leftMargin: 11
        anchors.right: chevronIcon.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1
        HalynText {
            width: parent.width
            text: root.title
            pixelSize: 12.5
            font.weight: Font.DemiBold
            color: DS.textPrimary
            elide: Text.ElideRight
        }
        HalynText {
            width: parent.width
            text: root.subtitle
            pixelSize: 9.5
            color: DS.textTertiary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    LucideIcon {
        id: chevronIcon
        width: 12
        height: 12
        anchors.right: parent.right
        anchors.rightMargin: 10 - 2 * root.hoverProgress
        anchors.verticalCenter: parent.verticalCenter
        paths: root.chevron
        size: 12
        weight: 2.2
        color: root.hovering ? root.tone : DS.textTertiary
    }
    HoverRegion { id: hover; anchors.fill: parent }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
