import QtQuick
import Halyn
import Halyn.Ui

// The focus timer: "Ready" while idle (no timeline then); running, the time left (each second,
// every 30 s while paused), the phase and the first two focus targets.
Item {
    id: tile
    objectName: "pomodoroTile"
    property var glyph: []

    DashboardTileHead {
        id: head
        glyph: tile.glyph
        title: qsTr("Pomodoro")
    }
    Item {
        anchors.top: head.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        width: parent.width
        visible: !TimerManager.isRunning
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            spacing: 6
            HalynText {
                text: qsTr("Ready")
                pixelSize: 13
                font.weight: Font.DemiBold
                color: DS.textSecondary
            }
            HalynText {
                width: parent.width
                text: qsTr("Tap to open Timer")
                pixelSize: 10
                color: DS.textTertiary
                elide: Text.ElideRight
            }
        }
    }
    Loader {
        anchors.top: head.bottom
        anchors.topMargin: 6
        width: parent.width
        active: TimerManager.isRunning
        sourceComponent: Column {
            width: parent ? parent.width : 0
            spacing: 6
            FrameTimeline {
                id: timeline
                objectName: "pomodoroTimeline"
                interval: TimerManager.isPaused ? 30 : 1
            }
            HalynText {
                objectName: "pomodoroRemaining"
                text: TimerLabels.timeText(TimerManager.remainingAt(timeline.time))
                pixelSize: 26
                font.weight: Font.DemiBold
            }
            HalynText {
                objectName: "pomodoroPhase"
                text: TimerLabels.tilePhase(TimerManager.isPaused, TimerManager.pomodoroPhase)
                pixelSize: 10.5
                color: DS.textSecondary
            }
            Column {
                width: parent.width
                topPadding: 1
                spacing: 3
                visible: TimerManager.focusTargets.length > 0
                Repeater {
                    model: TimerLabels.tileTargets(TimerManager.focusTargets, TimerManager.completedTargets)
                    delegate: Item {
                        id: target
                        required property var modelData
                        width: parent ? parent.width : 0
                        height: Math.max(9, targetText.implicitHeight)
                        LucideIcon {
                            id: targetIcon
                            anchors.verticalCenter: parent.verticalCenter
                            width: 9
                            height: 9
                            paths: target.modelData.done ? Lucide.check : Lucide.checklist
                            size: 9
                            weight: 1.9
                            color: target.modelData.done ? DS.batteryGreen : DS.Accent.timer
                        }
                        HalynText {
                            id: targetText
                            anchors.left: targetIcon.right
                            anchors.leftMargin: 5
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: target.modelData.text
                            pixelSize: 10
                            color: target.modelData.done ? DS.textTertiary : DS.textSecondary
                            font.strikeout: target.modelData.done
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
                HalynText {
                    visible: text.length > 0
                    text: TileText.moreText(TimerManager.focusTargets.length, 2)
                    pixelSize: 9
                    color: DS.textTertiary
                }
            }
        }
    }
}
