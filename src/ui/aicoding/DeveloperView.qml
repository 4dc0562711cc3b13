pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The agents module of the Dev hub: a badge of the sessions, the switch of the notch's approval
// hooks, a hint when an answer could not be typed, the waiting requests as cards and one row
// per recent session. Everything shown comes from the agent monitor; every action goes to it.
Item {
    id: root
    objectName: "developerView"

    readonly property DeveloperViewState viewState: agents
    function greenAt(alpha) { return Qt.rgba(DS.batteryGreen.r, DS.batteryGreen.g, DS.batteryGreen.b, alpha) }

    DeveloperViewState {
        id: agents
    }
    Component.onCompleted: agents.appear()

    component CardRow: DepthCard {
        id: cardRow
        property var icon: Lucide.bell
        property color iconColor: DS.warningOrange
        property string title
        property string subtitle
        property color subtitleColor: DS.textSecondary
        default property alias trailing: trailingHolder.data
        Layout.fillWidth: true
        // The card's own height holds the padding: a layout's implicit height is its own to set.
        implicitHeight: Math.max(texts.implicitHeight, trailingHolder.implicitHeight, 24) + 16
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            spacing: 9
            LucideIcon {
                width: 13; height: 13; size: 13; weight: 1.8
                paths: cardRow.icon
                color: cardRow.iconColor
            }
            ColumnLayout {
                id: texts
                objectName: "cardTexts"
                Layout.fillWidth: true
                spacing: 1
                HalynText {
                    Layout.fillWidth: true
                    text: cardRow.title
                    pixelSize: 11.5
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                HalynText {
                    objectName: "cardSubtitle"
                    Layout.fillWidth: true
                    text: cardRow.subtitle
                    pixelSize: 10
                    color: cardRow.subtitleColor
                    elide: Text.ElideRight
                }
            }
            Item {
                id: trailingHolder
                Layout.leftMargin: 6
                implicitWidth: childrenRect.width
                implicitHeight: childrenRect.height
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 7

        SectionLabel {
            Layout.fillWidth: true
            title: qsTr("Agents")
            Item {
                objectName: "statusBadge"
                visible: agents.hasBadge
                // Read at a glance beside the approvals switch: no help text covers it.
                KeptInSight.kept: true
                implicitWidth: badgeRow.implicitWidth + 16
                implicitHeight: 20
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.rgba(agents.badgeTint.r, agents.badgeTint.g, agents.badgeTint.b, agents.badgeFillOpacity)
                }
                Row {
                    id: badgeRow
                    anchors.centerIn: parent
                    spacing: 5
                    StatusDot {
                        anchors.verticalCenter: parent.verticalCenter
                        size: 6
                        kind: agents.badgeKind
                    }
                    HalynText {
                        objectName: "badgeText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: agents.badgeText
                        pixelSize: 9.5
                        font.weight: Font.DemiBold
                        color: agents.badgeTextColor
                    }
                }
            }
        }

        CardRow {
            objectName: "approvalsCard"
            iconColor: agents.approvalsInstalled ? DS.batteryGreen : DS.warningOrange
            title: agents.cardTitle
            subtitle: agents.cardSubtitle
            subtitleColor: agents.installFailed ? Qt.rgba(DS.recordingRed.r, DS.recordingRed.g, DS.recordingRed.b, 0.9)
                                               : DS.textSecondary
            PillButton {
                objectName: "approvalsSwitch"
                text: agents.switchLabel
                help: agents.switchHelp
                textColor: agents.approvalsInstalled ? DS.textPrimary : "black"
                fill: agents.approvalsInstalled ? Qt.rgba(1, 1, 1, 0.1) : Qt.rgba(1, 1, 1, 0.92)
                onClicked: agents.toggleApprovals()
            }
        }

        CardRow {
            objectName: "typingHint"
            visible: agents.hintVisible
            title: agents.hintTitle
            subtitle: agents.hintText
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: width
            contentHeight: list.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: list
                width: parent.width
                spacing: 5

                Repeater {
                    model: AgentMonitor.pendingList
                    delegate: Item {
                        id: pending
                        required property string approvalId
                        required property bool isQuestion
                        required property string tool
                        required property string repo
                        required property string summary
                        required property var questions
                        width: list.width
                        implicitHeight: isQuestion ? questionCard.implicitHeight : approvalCard.implicitHeight
                        height: implicitHeight

                        PendingQuestionCard {
                            id: questionCard
                            objectName: pending.isQuestion ? "questionCard:" + pending.approvalId : ""
                            visible: pending.isQuestion
                            width: parent.width
                            approvalId: pending.approvalId
                            repo: pending.repo
                            questions: pending.isQuestion ? pending.questions : []
                            canType: agents.canTypeAnswers
                            onAnswered: (indices) => AgentMonitor.answer(pending.approvalId, indices)
                            onDeferred: AgentMonitor.answerInTerminal(pending.approvalId)
                        }
                        PendingApprovalCard {
                            id: approvalCard
                            objectName: pending.isQuestion ? "" : "approvalCard:" + pending.approvalId
                            visible: !pending.isQuestion
                            width: parent.width
                            approvalId: pending.approvalId
                            tool: pending.tool
                            repo: pending.repo
                            summary: pending.summary
                            onAllowed: AgentMonitor.allow(pending.approvalId)
                            onDenied: AgentMonitor.deny(pending.approvalId)
                        }
                    }
                }

                Repeater {
                    model: AgentMonitor.sessionList
                    delegate: AgentRow { width: list.width }
                }
            }
        }
    }

    EmptyStateView {
        objectName: "agentsEmptyState"
        visible: agents.showsEmptyState
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.height - 80
        paths: Lucide.dev
        title: qsTr("No Active Agents")
        subtitle: qsTr("Claude Code sessions you're running appear here, live.")
    }
}
