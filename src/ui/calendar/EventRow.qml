import QtQuick
import Halyn
import Halyn.Ui

// One upcoming event: its tile, title and time label, and for a manual meeting the remove
// button and the edit chevron; Join where it has a link. Green while it can be joined.
Item {
    id: row
    objectName: "eventRow:" + title
    property MeetingsSegmentState segment: null
    required property string eventId
    required property string title
    required property date start
    required property date end
    required property string joinUrl
    required property bool hasLink
    required property color color
    required property bool isManual
    readonly property bool hovering: hover.hovered
    readonly property bool joinable: MeetingLabels.joinable(start, end, timeline.time)

    implicitHeight: 50

    // Aligned, as every meeting text is (MeetingLabels::frameSeconds divides it).
    FrameTimeline { id: timeline; interval: 30; aligned: true }
    HoverRegion { id: hover; anchors.fill: parent }

    RoundedSurface {
        anchors.fill: parent
        radius: 11
        color: row.joinable ? Qt.rgba(DS.batteryGreen.r, DS.batteryGreen.g, DS.batteryGreen.b, 0.1) : DS.Depth.l1Fill
        rimColor: row.joinable ? Qt.rgba(DS.batteryGreen.r, DS.batteryGreen.g, DS.batteryGreen.b, 0.3) : DS.Depth.l1Rim
        rimWidth: 1
    }

    // The whole row edits a manual meeting; buttons above take their own clicks.
    MouseArea {
        objectName: "rowArea"
        anchors.fill: parent
        enabled: row.isManual
        onClicked: if (row.segment) row.segment.edit(row.eventId)
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 11
        anchors.rightMargin: 11
        spacing: 11

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34
            RoundedSurface {
                anchors.fill: parent
                radius: 11
                color: Qt.rgba(row.color.r, row.color.g, row.color.b, 0.15)
                rimColor: Qt.rgba(1, 1, 1, 0.12)
                rimWidth: 1
            }
            LucideIcon {
                anchors.centerIn: parent
                width: 16; height: 16; size: 16; weight: 1.7
                paths: row.hasLink ? Lucide.video : Lucide.calendar
                color: row.color
            }
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 34 - trailing.width - 2 * parent.spacing
            spacing: 1
            HalynText {
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                pixelSize: 12.5
                font.weight: Font.DemiBold
                color: DS.textPrimary
            }
            HalynText {
                objectName: "timeLabel"
                width: parent.width
                text: MeetingLabels.row(row.start, row.end, timeline.time)
                textFormat: Text.PlainText
                pixelSize: 10
                font.weight: row.joinable ? Font.DemiBold : Font.Normal
                color: row.joinable ? DS.batteryGreen : DS.textSecondary
            }
        }

        Row {
            id: trailing
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            DestructiveIconButton {
                objectName: "removeButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.isManual
                icon: Lucide.trash
                size: 28
                fullStrength: row.hovering
                help: qsTr("Remove meeting")
                onClicked: if (row.segment) row.segment.remove(row.eventId)
            }
            LucideIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: row.isManual && (row.hovering || !row.hasLink)
                width: 14; height: 14; size: 14; weight: 2
                paths: Lucide.chevR
                color: row.hovering ? DS.textSecondary : DS.textTertiary
            }
            JoinButton {
                objectName: "joinButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.hasLink
                joinable: row.joinable
                onClicked: if (row.segment) row.segment.join(row.joinUrl)
            }
        }
    }
}
