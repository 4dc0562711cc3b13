pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The open note in full, in the notes list's place: back, the edit time, the category menu and
// delete above a text editor. Every change is stored as typed; Escape (while the editor has the
// keyboard) and Ctrl+Return go back, and the panel stays open.
Item {
    id: editor
    property NotesSegmentState segment: null
    // Takes the keyboard each time a note opens and gives it up when the note closes, so
    // neither Escape nor typing reaches a hidden editor.
    onVisibleChanged: {
        if (visible)
            focusLater.start()
        else
            textEditor.editor.focus = false
    }
    Timer {
        id: focusLater
        interval: 0
        onTriggered: textEditor.editor.forceActiveFocus()
    }

    Column {
        anchors.fill: parent
        spacing: 7

        Row {
            width: parent.width
            height: 26
            spacing: 7

            Item {
                objectName: "backPill"
                anchors.verticalCenter: parent.verticalCenter
                width: backRow.implicitWidth + 20
                height: 24
                Rectangle { anchors.fill: parent; radius: height / 2; color: Qt.rgba(1, 1, 1, 0.07) }
                Row {
                    id: backRow
                    anchors.centerIn: parent
                    spacing: 5
                    LucideIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 11; height: 11; size: 11; weight: 2
                        paths: Lucide.chevL
                        color: DS.textSecondary
                    }
                    HalynText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Notes")
                        pixelSize: 10
                        font.weight: Font.DemiBold
                        color: DS.textSecondary
                    }
                }
                MouseArea { anchors.fill: parent; onClicked: if (editor.segment) editor.segment.collapse() }
            }
            HalynText {
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 2
                text: editor.segment ? editor.segment.editorEdited : ""
                pixelSize: 9
                color: DS.textTertiary
            }
            Item {
                width: Math.max(0, parent.width - x - pill.width - trash.width - 2 * 7)
                height: 1
                x: 0
            }
            Item {
                id: pill
                anchors.verticalCenter: parent.verticalCenter
                width: pillText.implicitWidth + 14
                height: 18
                Rectangle { anchors.fill: parent; radius: height / 2; color: Qt.rgba(1, 1, 1, 0.08) }
                HalynText {
                    id: pillText
                    anchors.centerIn: parent
                    text: editor.segment ? editor.segment.editorCategory : ""
                    textFormat: Text.PlainText
                    pixelSize: 9
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, 0.55)
                }
                MouseArea { anchors.fill: parent; onClicked: categoryMenu.popup() }
            }
            DestructiveIconButton {
                id: trash
                anchors.verticalCenter: parent.verticalCenter
                icon: Lucide.trash
                size: 26
                help: qsTr("Delete note")
                onClicked: if (editor.segment) editor.segment.deleteOpenNote()
            }
        }

        Item {
            width: parent.width
            height: parent.height - y
            RoundedSurface { anchors.fill: parent; radius: 11; color: DS.Depth.l1Fill }
            Rectangle {
                x: 0
                y: 7
                width: 2.5
                height: parent.height - 14
                radius: 1.5
                color: editor.segment ? editor.segment.editorAccent : "transparent"
            }
            InsetTextEditor {
                id: textEditor
                objectName: "noteTextEditor"
                anchors.fill: parent
                inset: Qt.size(14, 11)
                text: editor.segment ? editor.segment.editorText : ""
                onTextEdited: (text) => { if (editor.segment) editor.segment.editText(text) }
                onCommandReturn: if (editor.segment) editor.segment.collapse()
                Keys.onEscapePressed: (event) => {
                    event.accepted = true
                    if (editor.segment)
                        editor.segment.collapse()
                }
            }
            HalynText {
                visible: editor.segment !== null && editor.segment.editorText === ""
                x: 14
                y: 11
                text: qsTr("Write\u2026")
                pixelSize: 12
                color: DS.textTertiary
            }
        }
    }

    CategoryMenu {
        id: categoryMenu
        onChosen: (category) => { if (editor.segment) editor.segment.setEditorCategory(category) }
    }
}
