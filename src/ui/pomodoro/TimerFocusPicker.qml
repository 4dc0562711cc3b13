pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// Up to five focus targets for the next run: chips of those picked, the field to type one, and
// the open reminders to pick from (their titles are only copied). A pick changes no block's
// height above the task list, so its rows stay under the pointer: the chips' row keeps its
// place while empty (it names the limit then), and at the limit the field's placeholder says it.
Column {
    id: picker
    objectName: "timerFocusPicker"
    property TimerTabState tab: null
    readonly property color accent: DS.Accent.timer
    spacing: 6
    topPadding: 2

    Item {
        objectName: "timerChipRow"
        width: parent.width
        height: 26

        HalynText {
            objectName: "timerChipsEmpty"
            visible: picker.tab.focusTargets.length === 0
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 2
            text: picker.tab.limitHint
            pixelSize: 9.5
            color: DS.textTertiary
        }

        Flickable {
            objectName: "timerChips"
            visible: picker.tab.focusTargets.length > 0
            anchors.fill: parent
            contentWidth: chipRow.implicitWidth
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: chipRow
                y: 1
                spacing: 6
                Repeater {
                    model: picker.tab.chips
                    delegate: Item {
                        id: chip
                        required property string text
                        objectName: "timerChip:" + text
                        width: 9 + chipLabel.implicitWidth + 5 + 22 + 2
                        height: 24
                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            color: Qt.rgba(picker.accent.r, picker.accent.g, picker.accent.b, 0.16)
                            border.width: 1
                            border.color: Qt.rgba(picker.accent.r, picker.accent.g, picker.accent.b, 0.35)
                        }
                        HalynText {
                            id: chipLabel
                            x: 9
                            anchors.verticalCenter: parent.verticalCenter
                            text: chip.text
                            pixelSize: 11
                            font.weight: Font.Medium
                        }
                        Item {
                            objectName: "timerChipRemove:" + chip.text
                            x: chipLabel.x + chipLabel.implicitWidth + 5
                            width: 22
                            height: 24
                            LucideIcon {
                                anchors.centerIn: parent
                                paths: ["M18 6L6 18", "M6 6l12 12"]
                                size: 8
                                weight: 2.6
                                color: DS.textTertiary
                            }
                            HoverRegion { id: removeHover; anchors.fill: parent }
                            HelpText { shown: removeHover.hovered; text: qsTr("Remove target") }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: picker.tab.removeTarget(chip.text)
                            }
                        }
                    }
                }
            }
        }
    }

    DepthCard {
        objectName: "timerInputRow"
        width: parent.width
        height: 30
        radius: 11
        Item {
            anchors.fill: parent
            LucideIcon {
                id: listIcon
                x: 11
                anchors.verticalCenter: parent.verticalCenter
                paths: ["M3 7l2 2 4-4", "M3 17l2 2 4-4", "M13 6h8", "M13 12h8", "M13 18h8"]
                size: 12
                weight: 1.9
                color: picker.tab.focusTargets.length > 0 ? picker.accent : DS.textTertiary
            }
            HalynTextField {
                id: field
                objectName: "timerTargetField"
                anchors.left: listIcon.right
                anchors.leftMargin: 8
                anchors.right: trailing.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                placeholderText: picker.tab.showsLimitHint ? picker.tab.limitHint : qsTr("Add a focus target\u2026")
                placeholderTextColor: DS.textTertiary
                text: picker.tab.draft
                color: DS.textSecondary
                font.family: DS.fontFamily
                font.pointSize: DS.pt(11.5)
                onTextEdited: picker.tab.draft = text
                onAccepted: picker.tab.add()
            }
            Row {
                id: trailing
                anchors.right: parent.right
                anchors.rightMargin: 11
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Item {
                    objectName: "timerAddButton"
                    visible: picker.tab.showsAddButton
                    width: 16
                    height: 20
                    anchors.verticalCenter: parent.verticalCenter
                    LucideIcon {
                        anchors.centerIn: parent
                        paths: ["M12 5v14", "M5 12h14"]
                        size: 12
                        weight: 2.4
                        color: picker.accent
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: picker.tab.add()
                    }
                }
                Item {
                    objectName: "timerTasksToggle"
                    visible: picker.tab.hasOpenReminders
                    width: tasksRow.implicitWidth
                    height: 20
                    anchors.verticalCenter: parent.verticalCenter
                    Row {
                        id: tasksRow
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 3
                        HalynText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Tasks")
                            pixelSize: 10
                            font.weight: Font.DemiBold
                            color: picker.tab.showingTasks ? picker.accent : DS.textTertiary
                        }
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: picker.tab.showingTasks ? "chevron.up" : "chevron.down"
                            size: 7
                            weight: 3.2
                            color: picker.tab.showingTasks ? picker.accent : DS.textTertiary
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: picker.tab.toggleTasks()
                    }
                }
            }
        }
    }

    DepthCard {
        objectName: "timerTaskList"
        visible: picker.tab.showsTaskList
        width: parent.width
        height: picker.tab.taskListHeight
        radius: 11
        Flickable {
            anchors.fill: parent
            clip: true
            contentWidth: width
            contentHeight: taskRows.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: taskRows
                width: parent.width
                Repeater {
                    model: picker.tab.taskRows
                    delegate: Item {
                        id: task
                        required property string taskId
                        required property string title
                        required property color color
                        required property bool picked
                        required property bool enabled
                        objectName: "timerTask:" + taskId
                        width: taskRows.width
                        height: 30
                        opacity: enabled ? 1 : 0.4
                        Rectangle {
                            anchors.fill: parent
                            color: task.picked ? Qt.rgba(picker.accent.r, picker.accent.g, picker.accent.b, 0.1) : "transparent"
                        }
                        Row {
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 20
                            spacing: 8
                            Item {
                                width: 14
                                height: 14
                                anchors.verticalCenter: parent.verticalCenter
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 4
                                    color: task.picked ? picker.accent : "transparent"
                                    border.width: task.picked ? 0 : 1.3
                                    border.color: Qt.rgba(DS.textTertiary.r, DS.textTertiary.g, DS.textTertiary.b,
                                                          DS.textTertiary.a * 0.6)
                                }
                                LucideIcon {
                                    anchors.centerIn: parent
                                    visible: task.picked
                                    paths: ["M20 6L9 17l-5-5"]
                                    size: 8
                                    weight: 3
                                    color: "white"
                                }
                            }
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 6
                                height: 6
                                radius: 3
                                color: task.color
                            }
                            HalynText {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 14 - 6 - 16
                                text: task.title
                                pixelSize: 11.5
                                elide: Text.ElideRight
                                color: task.picked ? DS.textPrimary : DS.textSecondary
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            enabled: task.enabled
                            onClicked: picker.tab.toggleTask(task.title)
                        }
                    }
                }
            }
        }
    }
}
