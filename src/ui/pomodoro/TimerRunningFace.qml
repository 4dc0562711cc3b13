pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The timer module while a run exists: the ring with the time left and the phase, then the
// run's targets as a checklist (or a one-line summary) and Pause/Resume, Skip and Cancel.
Item {
    id: face
    objectName: "timerRunningFace"
    property TimerTabState tab: null
    readonly property TimerManager timer: tab !== null ? tab.timer : null
    readonly property bool paused: timer !== null && timer.isPaused
    readonly property int phase: timer !== null ? timer.pomodoroPhase : TimerManager.None
    readonly property bool showsChecklist: timer !== null && TimerLabels.checklist(timer.focusTargets.length, phase)
    readonly property real secondsLeft: timer === null ? 0
                                 : TimerLabels.remainingAt(timer.isPaused, timer.pausedRemaining, timer.endTime, timeline.time)

    FrameTimeline {
        id: timeline
        interval: TimerLabels.faceRefresh(face.paused)
    }

    component SideButton: Item {
        id: button
        property string title
        property color fill
        property color ink
        property bool glow: false
        signal clicked()
        width: parent ? parent.width : 150
        height: 32
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: 14
            visible: button.glow
            color: DS.Accent.timer
            opacity: 0.12
        }
        Rectangle {
            anchors.fill: parent
            radius: 11
            color: button.fill
        }
        HalynText {
            anchors.centerIn: parent
            text: button.title
            pixelSize: 12.5
            font.weight: Font.DemiBold
            color: button.ink
        }
        MouseArea {
            anchors.fill: parent
            onClicked: button.clicked()
        }
    }

    Row {
        anchors.centerIn: parent
        spacing: 22

        Item {
            width: 144
            height: 144
            anchors.verticalCenter: parent.verticalCenter
            TimerRing {
                objectName: "timerRunningRing"
                anchors.centerIn: parent
                size: 144
                glow: true
                accent: TimerLabels.accentOf(face.phase)
                fraction: face.timer === null ? 0 : TimerLabels.progress(face.timer.isPaused, face.timer.pausedRemaining,
                                                                          face.timer.endTime, face.timer.duration, timeline.time)
                Behavior on fraction {
                    enabled: !DS.reduceMotion
                    NumberAnimation { duration: 1000 }
                }
            }
            Column {
                anchors.centerIn: parent
                spacing: 3
                HalynText {
                    objectName: "timerRunningTime"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: TimerLabels.timeText(face.secondsLeft)
                    pixelSize: 36
                    font.weight: Font.DemiBold
                    font.letterSpacing: -0.7
                    color: DS.textPrimary
                }
                HalynText {
                    objectName: "timerRunningLabel"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: face.timer === null ? "" : TimerLabels.label(face.paused, face.phase, face.timer.completedSessions)
                    pixelSize: 11
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.9
                    color: TimerLabels.sublabel(face.phase)
                }
            }
        }

        Column {
            width: 150
            spacing: 8
            anchors.verticalCenter: parent.verticalCenter

            HalynText {
                objectName: "timerRunningSummary"
                visible: !face.showsChecklist
                width: parent.width
                text: face.timer === null ? "" : TimerLabels.summary(face.phase, face.timer.completedSessions)
                pixelSize: 12
                color: DS.textSecondary
                wrapMode: Text.Wrap
            }
            DepthCard {
                objectName: "timerChecklist"
                visible: face.showsChecklist
                width: parent.width
                height: TimerLabels.checklistHeightOf(face.tab.runningTargets.count)
                radius: 11
                Flickable {
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    anchors.topMargin: 8
                    anchors.bottomMargin: 8
                    clip: true
                    contentWidth: width
                    contentHeight: rows.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    Column {
                        id: rows
                        width: parent.width
                        spacing: 6
                        Repeater {
                            model: face.tab.runningTargets
                            delegate: Item {
                                id: target
                                required property string text
                                required property bool ticked
                                objectName: "timerTarget:" + text
                                width: rows.width
                                height: 14
                                Item {
                                    id: mark
                                    width: 14
                                    height: 14
                                    LucideIcon {
                                        anchors.centerIn: parent
                                        visible: target.ticked
                                        paths: ["M20 6L9 17l-5-5"]
                                        size: 11
                                        weight: 2.6
                                        color: DS.batteryGreen
                                    }
                                    Rectangle {
                                        anchors.centerIn: parent
                                        visible: !target.ticked
                                        width: 12
                                        height: 12
                                        radius: 6
                                        color: "transparent"
                                        border.width: 1.5
                                        border.color: Qt.rgba(DS.Accent.timer.r, DS.Accent.timer.g, DS.Accent.timer.b, 0.8)
                                    }
                                }
                                HalynText {
                                    anchors.left: mark.right
                                    anchors.leftMargin: 7
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: target.text
                                    pixelSize: 11.5
                                    font.weight: Font.Medium
                                    font.strikeout: target.ticked
                                    elide: Text.ElideRight
                                    color: target.ticked ? DS.textTertiary : DS.textPrimary
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: face.timer.toggleTarget(target.text)
                                }
                            }
                        }
                    }
                }
            }
            SideButton {
                objectName: "timerPauseButton"
                title: face.paused ? qsTr("Resume") : qsTr("Pause")
                fill: Qt.rgba(1, 1, 1, 0.96)
                ink: "black"
                glow: true
                onClicked: face.paused ? face.timer.resume() : face.timer.pause()
            }
            SideButton {
                objectName: "timerSkipButton"
                visible: face.phase !== TimerManager.None
                title: qsTr("Skip")
                fill: Qt.rgba(1, 1, 1, 0.1)
                ink: DS.textPrimary
                onClicked: face.timer.skipPhase()
            }
            SideButton {
                objectName: "timerCancelButton"
                title: qsTr("Cancel")
                fill: "transparent"
                ink: DS.textSecondary
                onClicked: face.timer.stop()
            }
        }
    }
}
