pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The Plan hub's quick notes: the composer, the category chips and the notes (or the empty
// state), or the editor of the one open note in their place. NotesSegmentState decides.
Item {
    id: root
    objectName: "notesSegment"
    readonly property NotesSegmentState segment: NotesSegmentState {
    }
    readonly property var bubble: ["M3 4h18v12a2 2 0 0 1-2 2h-9l-6 4z"]

    CategoryMenu {
        id: composerMenu
        onChosen: (category) => root.segment.category = category
    }

    // A note row without text: the empty state's placeholder.
    component GhostCard: Item {
        id: ghost
        property real first
        property real second
        property color accent
        width: 210
        height: 32
        RoundedSurface { anchors.fill: parent; radius: 11; color: DS.Depth.l1Fill }
        Column {
            x: 11
            y: 9
            spacing: 4
            Rectangle { width: ghost.first; height: 5; radius: 2.5; color: Qt.rgba(1, 1, 1, 0.14) }
            Rectangle { width: ghost.second; height: 5; radius: 2.5; color: Qt.rgba(1, 1, 1, 0.14) }
        }
        Rectangle { x: 0; y: 7; width: 2.5; height: parent.height - 14; radius: 1.5; color: ghost.accent }
    }

    PanelMenu {
        id: chipMenu
        property string label
        rows: [{text: root.segment.deleteChipTitle(chipMenu.label)}]
        onPicked: root.segment.deleteCategory(chipMenu.label)
    }

    NoteExpandedEditor {
        objectName: "noteEditor"
        anchors.fill: parent
        visible: root.segment.showsEditor
        segment: root.segment
    }

    Column {
        anchors.fill: parent
        visible: !root.segment.showsEditor
        spacing: 7

        // The composer.
        Item {
            objectName: "composer"
            width: parent.width
            height: 30
            Rectangle { anchors.fill: parent; radius: height / 2; color: Qt.rgba(1, 1, 1, 0.07) }
            Row {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                spacing: 7
                LucideIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 11; height: 11; size: 11; weight: 1.9
                    paths: root.bubble
                    color: DS.textTertiary
                }
                HalynTextField {
                    id: noteField
                    objectName: "noteField"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 11 - 1 - 18 - categoryField.width - (addButton.visible ? addButton.width + 7 : 0) - 5 * 7
                    placeholderText: qsTr("Jot a note\u2026")
                    placeholderTextColor: DS.textTertiary
                    text: root.segment.draft
                    color: DS.textPrimary
                    font.family: DS.fontFamily
                    font.pointSize: DS.pt(11.5)
                    onTextEdited: root.segment.draft = text
                    onAccepted: root.segment.commit()
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 1
                    height: 14
                    color: Qt.rgba(1, 1, 1, 0.12)
                }
                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    Rectangle {
                        anchors.centerIn: parent
                        width: 7; height: 7; radius: 3.5
                        color: root.segment.composerAccent
                    }
                    HoverRegion { id: dotHover; anchors.fill: parent }
                    ToolTipText { shown: dotHover.hovered; text: qsTr("Choose a category") }
                    MouseArea { anchors.fill: parent; onClicked: composerMenu.popup() }
                }
                HalynTextField {
                    id: categoryField
                    objectName: "categoryField"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(44, Math.min(110, root.segment.category.length > 8 ? contentWidth + 4 : 70))
                    placeholderText: root.segment.categoryPlaceholder
                    placeholderTextColor: DS.textTertiary
                    text: root.segment.category
                    horizontalAlignment: TextInput.AlignRight
                    color: DS.textSecondary
                    font.family: DS.fontFamily
                    font.pointSize: DS.pt(10)
                    font.weight: Font.DemiBold
                    onTextEdited: root.segment.category = text
                    onAccepted: root.segment.commit()
                }
                Item {
                    id: addButton
                    objectName: "addNoteButton"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.segment.draft.length > 0
                    width: addText.implicitWidth
                    height: 22
                    HalynText {
                        id: addText
                        anchors.centerIn: parent
                        text: qsTr("Add")
                        pixelSize: 10
                        font.weight: Font.DemiBold
                        color: DS.batteryGreen
                    }
                    MouseArea { anchors.fill: parent; onClicked: root.segment.commit() }
                }
            }
        }

        // The chips.
        Flickable {
            visible: root.segment.chips.length > 0
            width: parent.width
            height: visible ? 22 : 0
            contentWidth: chipRow.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            Row {
                id: chipRow
                spacing: 5
                Repeater {
                    model: root.segment.chips
                    delegate: Item {
                        id: chip
                        required property string modelData
                        readonly property bool selected: root.segment.filter === modelData
                        objectName: "noteChip:" + modelData
                        width: chipText.implicitWidth + 20
                        height: 22
                        Rectangle {
                            anchors.fill: parent
                            radius: height / 2
                            color: Qt.rgba(1, 1, 1, chip.selected ? 0.9 : 0.07)
                        }
                        HalynText {
                            id: chipText
                            anchors.centerIn: parent
                            text: chip.modelData
                            textFormat: Text.PlainText
                            pixelSize: 10
                            font.weight: Font.DemiBold
                            color: chip.selected ? "black" : DS.textSecondary
                        }
                        MouseArea {
                            anchors.fill: parent
                            acceptedButtons: Qt.LeftButton | Qt.RightButton
                            onClicked: (mouse) => {
                                if (mouse.button === Qt.LeftButton) {
                                    root.segment.selectFilter(chip.modelData)
                                } else if (root.segment.canDeleteChip(chip.modelData)) {
                                    chipMenu.label = chip.modelData
                                    chipMenu.popup()
                                }
                            }
                        }
                    }
                }
            }
        }

        // The notes, or the empty state.
        Item {
            width: parent.width
            height: parent.height - y

            Column {
                objectName: "notesEmpty"
                visible: root.segment.listEmpty
                anchors.centerIn: parent
                width: Math.min(parent.width, 280)
                spacing: 8
                Column {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 5
                    GhostCard { first: 110; second: 74; accent: PlanLooks.noteAccent("General"); opacity: 1.0 }
                    GhostCard { first: 88; second: 120; accent: PlanLooks.noteAccent("Ideas"); opacity: 0.55 }
                    GhostCard { first: 128; second: 60; accent: PlanLooks.noteAccent("Work"); opacity: 0.25 }
                }
                HalynText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    topPadding: 4
                    text: qsTr("Jot your first note")
                    pixelSize: 13
                    font.weight: Font.DemiBold
                    color: DS.textPrimary
                }
                MarkdownText {
                    width: parent.width
                    height: implicitHeight
                    centered: true
                    text: qsTr("Type above and press Return. Markdown works: **bold**, `code`, [links].")
                    pixelSize: 10.5
                    color: DS.textTertiary
                }
            }

            ListView {
                objectName: "notesList"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: linkProblem.visible ? linkProblem.top : parent.bottom
                visible: !root.segment.listEmpty
                clip: true
                spacing: 6
                model: root.segment.notes
                bottomMargin: 4
                boundsBehavior: Flickable.StopAtBounds
                delegate: NoteRow {
                    width: ListView.view.width
                    segment: root.segment
                }
            }
            HalynText {
                id: linkProblem
                objectName: "linkOpenProblem"
                anchors.bottom: parent.bottom
                width: parent.width
                visible: text.length > 0
                wrapMode: Text.Wrap
                text: root.segment.openProblem
                pixelSize: 10
                color: DS.textTertiary
            }
        }
    }
}
