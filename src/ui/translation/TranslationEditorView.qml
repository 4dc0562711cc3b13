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

    component PaneBox: Item {
        default property alias content: holder.data
        Rectangle {
            anchors.fill: parent
            radius: 11
            color: DS.Depth.l1Fill
        }
        Item {
            id: holder
            anchors.fill: parent
        }
        Rectangle {
            anchors.fill: parent
            radius: 11
            color: "transparent"
            border.width: 1
            border.color: DS.Depth.l1Rim
            opacity: 0.8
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
            Item {
                objectName: "engineBadge"
                visible: root.engine !== null && root.engine.engineNote.length > 0
                implicitWidth: badgeText.implicitWidth + 14
                implicitHeight: 18
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: root.tint(root.accent, 0.16)
                }
                HalynText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: root.engine ? root.engine.engineNote : ""
                    pixelSize: 9
                    font.weight: Font.DemiBold
                    color: root.accent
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

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 10

            PaneBox {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                InsetTextEditor {
                    objectName: "sourceEditor"
                    anchors.fill: parent
                    inset: Qt.size(12, 11)
                    text: root.engine ? root.engine.source : ""
                    onTextEdited: (text) => { if (root.engine) root.engine.source = text }
                    onCommandReturn: root.scaffold.commandReturn()
                }
                HalynText {
                    x: 12
                    y: 11
                    width: parent.width - 24
                    visible: root.engine !== null && root.engine.source.length === 0
                    text: root.scaffold ? root.scaffold.placeholder : ""
                    pixelSize: 12
                    color: DS.textTertiary
                    wrapMode: Text.WordWrap
                }
            }

            LucideIcon {
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                size: 16
                weight: 2
                paths: Lucide.arrowRight
                color: DS.textTertiary
            }

            PaneBox {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Flickable {
                    anchors.fill: parent
                    contentWidth: width
                    contentHeight: resultText.implicitHeight + 22
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    HalynText {
                        id: resultText
                        objectName: "resultText"
                        x: 12
                        y: 11
                        width: parent.width - 24
                        text: root.scaffold ? root.scaffold.paneText : ""
                        textFormat: Text.PlainText
                        pixelSize: 12
                        wrapMode: Text.Wrap
                        color: !root.scaffold ? DS.textTertiary
                             : root.scaffold.pane === TranslateScaffold.Error ? root.tint(DS.recordingRed, 0.9)
                             : root.scaffold.pane === TranslateScaffold.Result ? DS.textPrimary : DS.textTertiary
                    }
                }
                Item {
                    id: copyButton
                    objectName: "copyButton"
                    visible: root.scaffold !== null && root.scaffold.showsCopy
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 8
                    implicitWidth: copyRow.implicitWidth + 16
                    implicitHeight: 22
                    width: implicitWidth
                    height: implicitHeight
                    readonly property bool copied: root.scaffold !== null && root.scaffold.copied
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: Qt.rgba(0, 0, 0, 0.4)
                        border.width: 0.5
                        border.color: Qt.rgba(1, 1, 1, 0.1)
                    }
                    Row {
                        id: copyRow
                        anchors.centerIn: parent
                        spacing: 4
                        LucideIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 11; height: 11; size: 11; weight: 2
                            paths: copyButton.copied ? Lucide.check : Lucide.copy2
                            color: copyButton.copied ? DS.batteryGreen : DS.textSecondary
                        }
                        HalynText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: copyButton.copied ? qsTr("Copied") : qsTr("Copy")
                            pixelSize: 10
                            font.weight: Font.DemiBold
                            color: copyButton.copied ? DS.batteryGreen : DS.textSecondary
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.scaffold.copy()
                    }
                }
            }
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
