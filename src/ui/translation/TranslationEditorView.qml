pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The two-pane editor every engine draws: the language bar (source pill, swap, target pill,
// engine badge, Translate), the source editor, the result with Copy, the language picker over
// the panes and, on device, the language-pack card.
Item {
    id: root
    // The picker, the pack card and their shadows stay inside the module area.
    clip: true
    required property TranslationEngineModel engine
    required property TranslateScaffold scaffold
    readonly property color accent: DS.Accent.translation
    readonly property OnDeviceTranslation onDevice: root.engine as OnDeviceTranslation
    readonly property bool overlay: scaffold !== null && scaffold.picking !== TranslateScaffold.None

    function tint(color, alpha) { return Qt.rgba(color.r, color.g, color.b, alpha) }

    component Pill: Item {
        id: pill
        property string label
        signal clicked()
        implicitWidth: pillRow.implicitWidth + 22
        implicitHeight: 28
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.08)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)
        }
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 5
            HalynText {
                anchors.verticalCenter: parent.verticalCenter
                text: pill.label
                pixelSize: 12
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            LucideIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 9; height: 9; size: 9; weight: 2.4
                paths: Lucide.chevD
                color: DS.textSecondary
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: pill.clicked()
        }
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        spacing: 9
        enabled: !root.overlay
        opacity: root.overlay ? 0.55 : 1

        RowLayout {
            objectName: "langBar"
            Layout.fillWidth: true
            spacing: 7
            Pill {
                objectName: "sourcePill"
                label: root.engine ? root.engine.sourceLang : ""
                onClicked: root.scaffold.openPicker(TranslateScaffold.Source)
            }
            Item {
                objectName: "swapButton"
                implicitWidth: 26
                implicitHeight: 26
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: Qt.rgba(1, 1, 1, 0.06)
                }
                LucideIcon {
                    anchors.centerIn: parent
                    width: 13; height: 13; size: 13; weight: 2
                    paths: Lucide.convert
                    color: root.scaffold && root.scaffold.canSwap ? DS.textSecondary : DS.textTertiary
                }
                HoverRegion { id: swapHover; anchors.fill: parent }
                MouseArea {
                    anchors.fill: parent
                    enabled: root.scaffold !== null && root.scaffold.canSwap
                    onClicked: root.scaffold.swap()
                }
                ToolTipText { shown: swapHover.hovered; text: qsTr("Swap languages") }
            }
            Pill {
                objectName: "targetPill"
                label: root.engine ? root.engine.target : ""
                onClicked: root.scaffold.openPicker(TranslateScaffold.Target)
            }
            // Which engine answers: a caption, not a control (no fill, no frame); the engine is
            // chosen in Settings, which its help text says.
            Item {
                objectName: "engineBadge"
                visible: root.engine !== null && root.engine.engineNote.length > 0
                implicitWidth: badgeText.implicitWidth + 4
                implicitHeight: 18
                HoverRegion { id: badgeHover; anchors.fill: parent }
                ToolTipText { shown: badgeHover.hovered; text: qsTr("Engine: change it in Settings → Integrations") }
                HalynText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: root.engine ? root.engine.engineNote : ""
                    pixelSize: 10
                    color: DS.textTertiary
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 6
            }
            Item {
                id: translateButton
                objectName: "translateButton"
                readonly property bool hasSource: root.engine !== null && root.engine.source.length > 0
                readonly property bool busy: root.engine !== null && root.engine.translating
                implicitWidth: buttonRow.implicitWidth + 26
                implicitHeight: 28
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: translateButton.hasSource ? root.tint(root.accent, 0.16) : Qt.rgba(1, 1, 1, 0.08)
                    border.width: translateButton.hasSource ? 1 : 0
                    border.color: root.tint(root.accent, 0.34)
                }
                Row {
                    id: buttonRow
                    anchors.centerIn: parent
                    spacing: 5
                    Item {
                        visible: translateButton.busy
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        FrameTimeline {
                            id: spin
                            interval: 1 / 30
                            paused: !translateButton.busy
                        }
                        ArcStrokeItem {
                            anchors.fill: parent
                            fraction: 0.3
                            color: root.accent
                            lineWidth: 1.6
                            roundCaps: true
                            rotation: (spin.time % 1) * 360
                        }
                    }
                    HalynText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: translateButton.busy ? "…" : qsTr("Translate")
                        pixelSize: 11.5
                        font.weight: Font.Bold
                        color: translateButton.hasSource ? root.accent : DS.textTertiary
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: root.scaffold !== null && root.scaffold.canTranslate
                    onClicked: root.scaffold.translateButton()
                }
            }
        }

        InputResultPanes {
            Layout.fillWidth: true
            Layout.fillHeight: true
            inputName: "sourceEditor"
            inputText: root.engine ? root.engine.source : ""
            placeholder: root.scaffold ? root.scaffold.placeholder : ""
            placeholderShown: root.engine !== null && root.engine.source.length === 0
            resultText: root.scaffold ? root.scaffold.paneText : ""
            resultIsError: root.scaffold !== null && root.scaffold.pane === TranslateScaffold.Error
            resultIsAnswer: root.scaffold !== null && root.scaffold.pane === TranslateScaffold.Result
            showsCopy: root.scaffold !== null && root.scaffold.showsCopy
            copied: root.scaffold !== null && root.scaffold.copied
            onInputEdited: (text) => { if (root.engine) root.engine.source = text }
            onCommandReturn: root.scaffold.commandReturn()
            onCopyClicked: root.scaffold.copy()
        }
    }

    // The scrim closes the picker without a choice.
    Rectangle {
        anchors.fill: parent
        visible: root.overlay
        color: Qt.rgba(0, 0, 0, 0.4)
        MouseArea {
            anchors.fill: parent
            onClicked: root.scaffold.closePicker()
        }
    }

    // Made for each opening, so it starts with an empty search, and gone with it: a closed
    // picker holds no rows and no shadow.
    Repeater {
        model: root.overlay ? 1 : 0
        LanguagePickerCard {
            anchors.centerIn: parent
            width: Math.min(300, root.width - 28)
            height: Math.min(root.height, 13 + 30 + 9 + 196 + 13)
            includeAuto: root.scaffold !== null && root.scaffold.picking === TranslateScaffold.Source
            current: !root.engine || !root.scaffold ? ""
                   : root.scaffold.picking === TranslateScaffold.Source ? root.engine.sourceLang : root.engine.target
            Component.onCompleted: focusSearch()
            onPicked: (name) => root.scaffold.pick(name)
            onCloseClicked: root.scaffold.closePicker()
        }
    }

    LanguagePackCard {
        objectName: "languagePackCard"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
        width: Math.min(360, root.width - 40)
        engine: root.onDevice
        visible: root.onDevice !== null && root.onDevice.offer !== OnDeviceTranslation.None
                 && root.onDevice.offer !== OnDeviceTranslation.Asking
    }
}
