pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Halyn

// The panel's multi-line plain-text editor, without chrome of its own: transparent, with
// `inset` around the text, no substitutions (text stays as typed), undo and redo. Ctrl+Return
// (other modifiers allowed) runs commandReturn and inserts nothing; Return alone inserts a line
// break. Edits reach the host through textEdited; a host write of an equal text leaves the
// caret, selection and undo history alone. Long text wraps and scrolls without a scroller.
Item {
    id: root
    property string text
    property size inset: Qt.size(10, 8)
    property bool focusOnAppear: false
    readonly property alias editor: area
    signal commandReturn()
    signal textEdited(string text)

    onTextChanged: if (area.text !== root.text) area.text = root.text

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        flickableDirection: Flickable.VerticalFlick

        TextArea.flickable: TextArea {
            id: area
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            leftPadding: root.inset.width
            rightPadding: root.inset.width
            topPadding: root.inset.height
            bottomPadding: root.inset.height
            background: null
            color: Qt.rgba(1, 1, 1, 0.96)
            selectionColor: Qt.rgba(1, 1, 1, 0.25)
            selectedTextColor: Qt.rgba(1, 1, 1, 0.96)
            font.family: DS.fontFamily
            font.pointSize: DS.pt(12)
            selectByMouse: true
            persistentSelection: true
            cursorDelegate: Rectangle {
                width: 1
                color: Qt.rgba(1, 1, 1, 0.85)
                visible: area.cursorVisible
            }
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Return && (event.modifiers & Qt.ControlModifier)) {
                    event.accepted = true
                    root.commandReturn()
                }
            }
            onTextChanged: {
                if (text !== root.text) {
                    // Reported first, so a host that binds `text` keeps its binding.
                    root.textEdited(text)
                    if (root.text !== text)
                        root.text = text
                }
            }
        }
    }

    // Focus once the item is in its window, after the current event.
    Timer {
        id: focusLater
        interval: 0
        onTriggered: if (area.Window.window) area.forceActiveFocus()
    }

    Component.onCompleted: {
        area.text = root.text
        if (focusOnAppear)
            focusLater.start()
    }
}
