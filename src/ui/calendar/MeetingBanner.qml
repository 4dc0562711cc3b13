import QtQuick
import Halyn
import Halyn.Ui

// The strip above the open panel's body while a meeting is current: badge, title, how soon
// it starts (or why the last Join did not open, the whole line on hover), and Join (active
// whether or not the meeting can be joined yet).
Item {
    id: root
    objectName: "meetingBannerView"
    property var meeting
    signal join()
    readonly property string problem: MeetingManager.joinProblem

    // The panel sets `meeting` once the banner is loaded.
    readonly property var look: meeting ? MeetingLabels.banner(meeting.start, meeting.end, meeting.color, timeline.time)
                                        : MeetingLabels.banner(new Date(NaN), new Date(NaN), DS.batteryGreen, timeline.time)

    implicitHeight: 44

    // The meeting texts' frames (MeetingLabels::frameSeconds, aligned): every view of a meeting
    // changes its minute count on the same instant.
    FrameTimeline { id: timeline; interval: 15; aligned: true }

    RoundedSurface {
        anchors.fill: parent
        radius: 11
        color: DS.fill
        rimColor: root.look.rimTop
        rimWidth: 1
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 10

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            RoundedSurface {
                anchors.fill: parent
                radius: 14
                color: Qt.rgba(root.look.accent.r, root.look.accent.g, root.look.accent.b, 0.16)
                readonly property color ring: Qt.rgba(root.look.accent.r, root.look.accent.g, root.look.accent.b,
                                                      root.look.ringOpacity)
                rimColor: ring
                rimBottomColor: ring
                rimWidth: 1
            }
            LucideIcon {
                anchors.centerIn: parent
                width: 15
                height: 15
                paths: Lucide.video
                size: 15
                weight: 1.9
                color: root.look.accent
            }
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 28 - joinButton.width - 2 * parent.spacing
            spacing: 1
            HalynText {
                width: parent.width
                text: root.meeting ? root.meeting.title : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                pixelSize: 12.5
                font.weight: Font.DemiBold
                color: DS.textPrimary
            }
            HalynText {
                objectName: "meetingBannerSubtitle"
                width: parent.width
                visible: root.problem.length === 0
                text: root.look.subtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                pixelSize: 10.5
                font.weight: Font.Medium
                color: root.look.subtitleColor
            }
            HalynText {
                id: problemText
                objectName: "meetingBannerProblem"
                width: parent.width
                visible: root.problem.length > 0
                text: root.problem
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                pixelSize: 10.5
                font.weight: Font.Medium
                color: DS.warningOrange
                HoverRegion { id: problemHover; anchors.fill: parent }
                ToolTipText { shown: problemHover.hovered && problemText.truncated; text: root.problem }
            }
        }

        Item {
            id: joinButton
            objectName: "meetingBannerJoin"
            anchors.verticalCenter: parent.verticalCenter
            width: joinText.implicitWidth + 32
            height: 28
            HoverRegion { id: hover; anchors.fill: parent }
            RoundedSurface {
                anchors.fill: parent
                radius: 14
                color: Qt.rgba(DS.batteryGreen.r, DS.batteryGreen.g, DS.batteryGreen.b, hover.hovered ? 1.0 : 0.92)
            }
            HalynText {
                id: joinText
                anchors.centerIn: parent
                text: qsTr("Join")
                pixelSize: 11.5
                font.weight: Font.Bold
                color: "black"
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.join()
            }
        }
    }
}
