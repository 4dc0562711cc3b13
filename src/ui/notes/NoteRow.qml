pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// One quick note: its text with inline Markdown (two lines at most), the accent of its
// category, and while the pointer is over it the edit time, the category pill (a menu) and
// delete. A click on the text opens the note in the editor; a click on a web link opens it.
Item {
    id: row
    objectName: "noteRow:" + text
    required property string noteId
    required property string text
    required property string category
    required property color accent
    required property string edited
    required property real pillRestOpacity
    property NotesSegmentState segment: null
    readonly property bool hovering: hover.hovered

    height: Math.max(body.implicitHeight, 26) + 14

    HoverRegion { id: hover; anchors.fill: parent }

    RoundedSurface { anchors.fill: parent; radius: 11; color: DS.Depth.l1Fill }
    Rectangle {
        x: 0
        y: 7
        width: 2.5
        height: parent.height - 14
        radius: 1.5
        color: row.accent
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 11
        anchors.rightMargin: 9
        anchors.topMargin: 7
        anchors.bottomMargin: 7
        spacing: 8

        MarkdownText {
            id: body
            objectName: "noteText"
            width: parent.width - trailing.width - 8 - 4
            height: implicitHeight
            text: row.text
            pixelSize: 11.5
            color: DS.textPrimary
            maximumLineCount: 2
            TapHandler {
                onTapped: (point) => {
                    const link = body.linkAt(point.position.x, point.position.y)
                    if (link !== "" && row.segment && row.segment.openLink(link))
                        return
                    if (row.segment)
                        row.segment.open(row.noteId)
                }
            }
        }

        Row {
            id: trailing
            spacing: 8
            HalynText {
                anchors.verticalCenter: parent.verticalCenter
                text: row.edited
                pixelSize: 9
                color: DS.textTertiary
                opacity: row.hovering ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
            }
            Item {
                objectName: "categoryPill"
                anchors.verticalCenter: parent.verticalCenter
                width: pillText.implicitWidth + 14
                height: 18
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.rgba(1, 1, 1, row.hovering ? 0.08 : 0)
                }
                HalynText {
                    id: pillText
                    anchors.centerIn: parent
                    text: row.category
                    textFormat: Text.PlainText
                    pixelSize: 9
                    font.weight: Font.Medium
                    color: Qt.rgba(1, 1, 1, row.hovering ? 0.55 : row.pillRestOpacity)
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: row.hovering
                    onClicked: categoryMenu.popup()
                }
            }
            DestructiveIconButton {
                anchors.verticalCenter: parent.verticalCenter
                icon: Lucide.trash
                size: 26
                fullStrength: row.hovering
                help: qsTr("Delete note")
                onClicked: if (row.segment) row.segment.deleteNote(row.noteId)
            }
        }
    }

    CategoryMenu {
        id: categoryMenu
        onChosen: (category) => { if (row.segment) row.segment.setNoteCategory(row.noteId, category) }
    }
}
