pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// A question the agent put to the user: its first question with one row per option, the
// others to be answered in the terminal, "In terminal", and Send where a tap does not answer at
// once. The choices live in the card, so they stay while other cards come and go.
Item {
    id: card
    required property string approvalId
    required property string repo
    required property var questions
    // False where answers cannot be typed: the card leaves the question to the terminal.
    property bool canType: true
    signal answered(var indices)
    signal deferred()

    readonly property QuestionCardState choices: picks
    readonly property color orange: DS.warningOrange
    function orangeAt(alpha) { return Qt.rgba(orange.r, orange.g, orange.b, alpha) }
    function greenAt(alpha) { return Qt.rgba(DS.batteryGreen.r, DS.batteryGreen.g, DS.batteryGreen.b, alpha) }

    implicitHeight: content.implicitHeight + 18

    QuestionCardState {
        id: picks
        questions: card.questions
        canType: card.canType
        onAnswered: (indices) => card.answered(indices)
    }

    RoundedSurface {
        anchors.fill: parent
        radius: 11
        color: card.orangeAt(0.10)
        rimColor: card.orangeAt(0.35)
        rimBottomColor: card.orangeAt(0.35)
        rimWidth: 1
    }
    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 9

        // A positioner, not a layout: Qt 6.4's layouts keep a wrapped text's first, taller
        // height once its width arrives, and the options then ran into what follows.
        Column {
            id: options
            Layout.fillWidth: true
            spacing: 5
            RowLayout {
                width: options.width
                spacing: 6
                LucideIcon {
                    width: 11; height: 11; size: 11; weight: 2
                    paths: Lucide.checklist
                    color: card.orange
                }
                HalynText {
                    visible: picks.header.length > 0
                    text: picks.header.toUpperCase()
                    pixelSize: 9
                    font.weight: Font.Bold
                    font.letterSpacing: 0.4
                    color: card.orange
                }
                HalynText {
                    Layout.fillWidth: true
                    text: "· " + card.repo
                    pixelSize: 9
                    color: DS.textTertiary
                    elide: Text.ElideRight
                }
            }
            HalynText {
                width: options.width
                text: picks.text
                pixelSize: 11.5
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Repeater {
                model: picks.options
                delegate: Item {
                    id: option
                    required property var modelData
                    readonly property int number: modelData.number
                    readonly property bool selectable: modelData.selectable
                    readonly property bool chosen: modelData.chosen
                    objectName: "option" + number
                    width: options.width
                    implicitHeight: optionRow.implicitHeight + 12
                    opacity: selectable || !card.canType ? 1 : 0.4

                    Rectangle {
                        anchors.fill: parent
                        radius: 8
                        color: option.chosen ? card.greenAt(0.10) : Qt.rgba(1, 1, 1, 0.04)
                    }
                    RowLayout {
                        id: optionRow
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 9
                        anchors.rightMargin: 9
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8
                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 1
                            implicitWidth: 15
                            implicitHeight: 15
                            radius: picks.multiSelect ? 4 : 7.5
                            color: option.chosen ? card.greenAt(0.9) : "transparent"
                            border.width: 1.5
                            border.color: option.chosen ? DS.batteryGreen : DS.textTertiary
                            LucideIcon {
                                anchors.centerIn: parent
                                visible: option.chosen
                                width: 10; height: 10; size: 10; weight: 3
                                paths: Lucide.check
                                color: "black"
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 1
                            HalynText {
                                Layout.fillWidth: true
                                text: option.modelData.label
                                pixelSize: 11
                                font.weight: Font.DemiBold
                                wrapMode: Text.Wrap
                            }
                            HalynText {
                                Layout.fillWidth: true
                                visible: text.length > 0
                                text: option.modelData.description
                                pixelSize: 9.5
                                color: DS.textSecondary
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        enabled: option.selectable
                        onClicked: picks.tap(option.number)
                    }
                }
            }
        }

        // Only the first question can be typed into the agent's picker.
        ColumnLayout {
            objectName: "restOfQuestions"
            Layout.fillWidth: true
            visible: picks.rest.length > 0
            spacing: 3
            HalynText {
                text: qsTr("Answer the rest in the terminal")
                pixelSize: 9
                font.weight: Font.Bold
                font.letterSpacing: 0.4
                color: card.orange
            }
            Repeater {
                model: picks.rest
                delegate: HalynText {
                    required property string modelData
                    Layout.fillWidth: true
                    text: modelData
                    pixelSize: 10.5
                    color: DS.textSecondary
                    wrapMode: Text.Wrap
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Item {
                objectName: "inTerminalButton"
                implicitWidth: terminalLabel.implicitWidth
                implicitHeight: 24
                HalynText {
                    id: terminalLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("In terminal")
                    pixelSize: 10
                    font.weight: Font.Medium
                    color: DS.textSecondary
                }
                HoverRegion { id: terminalHover; anchors.fill: parent }
                HelpText {
                    shown: terminalHover.hovered
                    text: qsTr("Dismiss this card and answer in the terminal picker instead")
                }
                MouseArea { anchors.fill: parent; onClicked: card.deferred() }
            }
            HalynText {
                Layout.fillWidth: true
                visible: !card.canType
                text: qsTr("Typing answers needs an X11 session")
                pixelSize: 9.5
                color: DS.textTertiary
                elide: Text.ElideRight
            }
            Item { Layout.fillWidth: card.canType; Layout.minimumWidth: 6 }
            PillButton {
                objectName: "sendButton"
                visible: picks.showsSend
                text: qsTr("Send")
                padding: 14
                enabled: picks.complete
                textColor: picks.complete ? "black" : DS.textTertiary
                fill: picks.complete ? DS.batteryGreen : Qt.rgba(1, 1, 1, 0.08)
                onClicked: picks.submit()
            }
        }
    }
}
