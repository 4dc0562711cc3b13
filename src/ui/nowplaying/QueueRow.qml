import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// One entry of the queue: its number (level bars on the current one), title and artist, and
// its length. The whole row plays it.
Item {
    id: root
    property var row: ({})
    property bool isCurrent: false
    property bool isPlaying: false
    property color accent: "white"
    signal clicked()

    implicitHeight: 30

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: root.isCurrent ? Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.12)
                              : hover.hovered ? DS.Depth.hoverFill : "transparent"
        border.width: root.isCurrent ? 1 : 0
        border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.28)
        Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 9
        Item {
            Layout.preferredWidth: 22
            Layout.fillHeight: true
            VisualizerBars {
                anchors.centerIn: parent
                visible: root.isCurrent
                isPlaying: root.isPlaying
                barCount: 3
                maxHeight: 9
                tint: root.accent
            }
            HalynText {
                anchors.centerIn: parent
                visible: !root.isCurrent
                text: String(root.row.position)
                pixelSize: 9.5
                font.weight: Font.Medium
                color: hover.hovered ? DS.textSecondary : DS.textTertiary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 0
            HalynText {
                Layout.fillWidth: true
                text: root.row.title
                pixelSize: 11.5
                font.weight: root.isCurrent ? Font.DemiBold : Font.Medium
                color: root.isCurrent ? DS.textPrimary : DS.textSecondary
                elide: Text.ElideRight
            }
            HalynText {
                Layout.fillWidth: true
                visible: root.row.artist !== ""
                text: root.row.artist
                pixelSize: 9
                color: DS.textTertiary
                elide: Text.ElideRight
            }
        }
        HalynText {
            visible: root.row.duration !== ""
            text: root.row.duration
            pixelSize: 9.5
            font.weight: Font.Medium
            color: DS.textTertiary
        }
    }
    HoverRegion { id: hover; anchors.fill: parent }
    MouseArea { anchors.fill: parent; onClicked: root.clicked() }
}
