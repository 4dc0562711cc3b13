pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The timer module while no run exists: the mode switch, then the Pomodoro hero or the
// countdown controls, then the focus-target picker. The task list makes it taller than the
// module, so it scrolls; opening the task list brings it into view.
Item {
    id: face
    objectName: "timerSetupFace"
    property TimerTabState tab: null

    Flickable {
        id: scroller
        objectName: "timerSetupScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Set as the list opens, acted on once the column has made room for it.
        property bool revealsTasks: false
        onContentHeightChanged: {
            if (revealsTasks) {
                revealsTasks = false
                contentY = Math.max(0, contentHeight - height)
            }
        }
        Connections {
            target: face.tab
            function onShowsTaskListChanged() { scroller.revealsTasks = face.tab.showsTaskList }
        }

        Column {
            id: column
            width: scroller.width
            spacing: 8

            HalynSeg {
                objectName: "timerModeSwitch"
                options: [qsTr("Pomodoro"), qsTr("Timer")]
                values: [TimerTabState.Pomodoro, TimerTabState.Timer]
                selection: face.tab.mode
                size: 11
                onSelected: function(value) { face.tab.mode = value }
            }
            Item {
                width: parent.width
                height: (face.tab.mode === TimerTabState.Pomodoro ? hero.height : controls.height) + 2
                Row {
                    id: hero
                    objectName: "timerPomodoroHero"
                    y: 2
                    width: parent.width
                    visible: face.tab.mode === TimerTabState.Pomodoro
                    spacing: 16
                    Item {
                        width: 92
                        height: 92
                        TimerRing {
                            anchors.centerIn: parent
                            size: 92
                            fraction: 1
                            accent: DS.Accent.timer
                        }
                        Column {
                            anchors.centerIn: parent
                            HalynText {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "25:00"
                                pixelSize: 22
                                font.weight: Font.DemiBold
                                font.letterSpacing: -0.5
                            }
                            HalynText {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: qsTr("FOCUS")
                                pixelSize: 8.5
                                font.weight: Font.DemiBold
                                font.letterSpacing: 0.9
                                color: Qt.rgba(1, 1, 1, 0.45)
                            }
                        }
                    }
                    Column {
                        width: parent.width - 92 - 16
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 9
                        HalynText {
                            width: parent.width
                            text: qsTr("Four 25-minute focus rounds with 5-minute breaks, then a 15-minute rest.")
                            pixelSize: 11.5
                            color: DS.textSecondary
                            wrapMode: Text.Wrap
                        }
                        TimerStartButton {
                            objectName: "timerStartFocus"
                            title: qsTr("Start Focus")
                            onClicked: face.tab.start()
                        }
                    }
                }
                Row {
                    id: controls
                    objectName: "timerCountdownControls"
                    y: 2
                    width: parent.width
                    visible: !hero.visible
                    spacing: 16
                    Item {
                        width: 92
                        height: 92
                        anchors.verticalCenter: parent.verticalCenter
                        TimerRing {
                            anchors.centerIn: parent
                            size: 92
                            fraction: 1
                            accent: DS.Accent.timer
                        }
                        Column {
                            anchors.centerIn: parent
                            HalynText {
                                objectName: "timerDuration"
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: face.tab.durationText
                                pixelSize: face.tab.durationPixelSize
                                font.weight: Font.DemiBold
                                font.letterSpacing: -0.5
                                color: face.tab.startEnabled ? DS.textPrimary : DS.textTertiary
                            }
                            HalynText {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: qsTr("TIMER")
                                pixelSize: 8.5
                                font.weight: Font.DemiBold
                                font.letterSpacing: 0.9
                                color: Qt.rgba(1, 1, 1, 0.45)
                            }
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Row {
                            spacing: 5
                            Repeater {
                                model: face.tab.presets
                                delegate: Item {
                                    id: chip
                                    required property string label
                                    required property int minutes
                                    required property bool selected
                                    objectName: "timerPreset:" + label
                                    width: chipText.implicitWidth + 22
                                    height: 24
                                    Rectangle {
                                        anchors.fill: parent
                                        radius: height / 2
                                        color: chip.selected ? Qt.rgba(DS.Accent.timer.r, DS.Accent.timer.g, DS.Accent.timer.b, 0.16)
                                                             : Qt.rgba(1, 1, 1, 0.06)
                                        border.width: chip.selected ? 1 : 0
                                        border.color: Qt.rgba(DS.Accent.timer.r, DS.Accent.timer.g, DS.Accent.timer.b, 0.35)
                                    }
                                    HalynText {
                                        id: chipText
                                        anchors.centerIn: parent
                                        text: chip.label
                                        pixelSize: 10.5
                                        font.weight: Font.DemiBold
                                        color: chip.selected ? DS.Accent.timer : DS.textSecondary
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        onClicked: face.tab.choosePreset(chip.minutes)
                                    }
                                }
                            }
                        }
                        Row {
                            spacing: 6
                            SlimStepper {
                                label: "h"
                                lower: 0
                                upper: 23
                                value: face.tab.hours
                                onEdited: function(value) { face.tab.hours = value }
                            }
                            SlimStepper {
                                label: "m"
                                lower: 0
                                upper: 59
                                value: face.tab.minutes
                                onEdited: function(value) { face.tab.minutes = value }
                            }
                            SlimStepper {
                                label: "s"
                                lower: 0
                                upper: 59
                                value: face.tab.seconds
                                onEdited: function(value) { face.tab.seconds = value }
                            }
                        }
                        TimerStartButton {
                            objectName: "timerStartCountdown"
                            title: qsTr("Start")
                            active: face.tab.startEnabled
                            onClicked: face.tab.start()
                        }
                    }
                }
            }
            TimerFocusPicker {
                width: parent.width
                tab: face.tab
            }
        }
    }
    FlickIndicator { flickable: scroller }
}
