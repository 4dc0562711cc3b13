pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The Quick AI module: seven actions over the user's text through their own model, the reply
// beside the input with a Copy button, a setup prompt while no model is configured, or a word
// that the keyring has not answered yet. The state is the view model's and lives while the
// module is shown.
Item {
    id: root
    objectName: "quickAIView"
    property NotchViewModel vm: null
    readonly property color accent: DS.Accent.translation

    readonly property QuickAIViewModel model: quick

    QuickAIViewModel {
        id: quick
        vm: root.vm
        shown: root.visible
    }
    // A keyring prompt we raised sits over the panel; the panel stays for its answer.
    PanelHold { item: root; held: quick.holdsPanel }

    function tint(color, alpha) { return Qt.rgba(color.r, color.g, color.b, alpha) }

    component Chip: Item {
        id: chip
        required property int index
        required property string actionId
        required property string title
        required property bool canRun
        required property bool running
        required property bool dimmed
        implicitWidth: chipRow.implicitWidth + 22
        implicitHeight: 26
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: chip.running ? root.tint(root.accent, 0.22) : Qt.rgba(1, 1, 1, 0.07)
            border.width: 0.5
            border.color: chip.running ? root.tint(root.accent, 0.5) : Qt.rgba(1, 1, 1, 0.08)
        }
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 5
            Item {
                visible: chip.running
                anchors.verticalCenter: parent.verticalCenter
                width: 10
                height: 10
                FrameTimeline {
                    id: clock
                    interval: 1 / 30
                    paused: !chip.running
                }
                ArcStrokeItem {
                    anchors.fill: parent
                    fraction: 0.3
                    color: DS.textPrimary
                    lineWidth: 1.6
                    roundCaps: true
                    rotation: (clock.time % 1) * 360
                }
            }
            HalynText {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.title
                pixelSize: 11
                font.weight: Font.DemiBold
                color: chip.dimmed ? DS.textTertiary : DS.textPrimary
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: chip.canRun
            onClicked: quick.run(chip.actionId)
        }
    }

    ColumnLayout {
        objectName: "workspace"
        anchors.fill: parent
        visible: quick.page === QuickAIViewModel.Workspace
        spacing: 9

        // The first four actions, then the last three.
        Column {
            objectName: "actionChips"
            Layout.fillWidth: true
            spacing: 6
            Repeater {
                model: 2
                delegate: Row {
                    id: chipLine
                    required property int index
                    spacing: 6
                    Repeater {
                        model: quick.chips
                        delegate: Chip {
                            visible: chipLine.index === 0 ? index < 4 : index >= 4
                        }
                    }
                }
            }
        }

        Row {
            objectName: "keyringLocked"
            Layout.fillWidth: true
            // The pill's rim stays inside the module's area.
            Layout.rightMargin: 2
            visible: quick.keyringNote.length > 0
            spacing: 6
            HalynText {
                objectName: "keyringNote"
                width: parent.width - (unlockPill.visible ? unlockPill.width + parent.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: quick.keyringNote
                pixelSize: 11
                elide: Text.ElideRight
                color: DS.warningOrange
            }
            MiniPill {
                id: unlockPill
                objectName: "unlockButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: quick.showsUnlock
                title: qsTr("Unlock")
                icon: Lucide.key
                tint: DS.warningOrange
                onClicked: quick.unlock()
            }
        }

        InputResultPanes {
            Layout.fillWidth: true
            Layout.fillHeight: true
            inputName: "quickAIInput"
            inputText: quick.input
            placeholder: qsTr("Paste or type text, then pick an action above…")
            resultText: quick.paneText
            resultIsError: quick.pane === QuickAIViewModel.Error
            resultIsAnswer: quick.pane === QuickAIViewModel.Result
            showsCopy: quick.showsCopy
            copied: quick.copied
            onInputEdited: (text) => quick.input = text
            onCopyClicked: quick.copy()
        }
    }

    Column {
        objectName: "keyringWait"
        anchors.centerIn: parent
        visible: quick.page === QuickAIViewModel.WaitingForKeyring
        spacing: 10
        LucideIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 26; height: 26; size: 26; weight: 1.8
            paths: Lucide.key
            color: root.accent
        }
        HalynText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Waiting for the keyring")
            pixelSize: 13
            font.weight: Font.DemiBold
        }
        HalynText {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(330, root.width)
            text: qsTr("Your API key is kept in the keyring, which has not answered yet. If it asks to be unlocked, answer its prompt.")
            pixelSize: 11
            color: DS.textTertiary
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Column {
        objectName: "setupPrompt"
        anchors.centerIn: parent
        visible: quick.page === QuickAIViewModel.Setup
        spacing: 10
        LucideIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 26; height: 26; size: 26; weight: 1.8
            paths: Lucide.spark
            color: root.accent
        }
        HalynText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Quick AI runs on your own model")
            pixelSize: 13
            font.weight: Font.DemiBold
        }
        HalynText {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(330, root.width)
            text: qsTr("Add an OpenAI, OpenRouter, or local Ollama endpoint in Settings to summarize, rewrite, fix grammar and more, right here in the notch. Nothing is sent to Halyn.")
            pixelSize: 11
            color: DS.textTertiary
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
        Item {
            objectName: "openSettings"
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: settingsLabel.implicitWidth + 28
            implicitHeight: 28
            width: implicitWidth
            height: implicitHeight
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: root.tint(root.accent, 0.14)
                border.width: 1
                border.color: root.tint(root.accent, 0.34)
            }
            HalynText {
                id: settingsLabel
                anchors.centerIn: parent
                text: qsTr("Open Settings")
                pixelSize: 11.5
                font.weight: Font.Bold
                color: root.accent
            }
            MouseArea {
                anchors.fill: parent
                onClicked: quick.openSettings()
            }
        }
    }
}
