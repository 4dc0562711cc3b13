pragma ComponentBehavior: Bound
import QtQuick
import Halyn

// The panel's multi-line plain-text editor, without chrome of its own: transparent, with `inset`
// around the text, no substitutions (text stays as typed), undo and redo. Ctrl+Return (other
// modifiers allowed) runs commandReturn and inserts nothing; Return alone inserts a line break; Tab
// and Shift+Tab move the focus like a one-line field's, never typing a tab. Edits reach the host
// through textEdited; a host write of an equal text leaves the caret, selection and undo history
// alone. Long text wraps and scrolls without a scroller; the caret stays in sight while typing. A
// host's text the editor stores otherwise (CRLF and CR line ends become LF) is shown as stored and
// not reported back as an edit: reporting it from inside the host's own write loops its binding. A
// bare TextEdit, so no view that holds one loads Qt Quick Controls.
Item {
    id: root
    property string text
    property size inset: Qt.size(10, 8)
    property bool focusOnAppear: false
    property string placeholderText
    property color placeholderTextColor: DS.textTertiary
    readonly property alias editor: area
    readonly property alias flickable: flick
    signal commandReturn()
    signal textEdited(string text)

    // True while the host's text goes into the editor.
    property bool hostWriting: false
    function takeHostText(text: string) {
        hostWriting = true
        area.text = text
        hostWriting = false
    }
    onTextChanged: if (area.text !== root.text) takeHostText(root.text)

    Flickable {
        id: flick
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        flickableDirection: Flickable.VerticalFlick
        contentWidth: width
        contentHeight: area.height

        // Scrolls the least that shows the rectangle (in content coordinates) with the inset
        // around it.
        function ensureVisible(r: rect) {
            const top = r.y - root.inset.height
            const bottom = r.y + r.height + root.inset.height
            if (flick.contentY > top)
                flick.contentY = Math.max(0, top)
            else if (flick.contentY + flick.height < bottom)
                flick.contentY = Math.min(bottom, flick.contentHeight) - flick.height
        }

        TextEdit {
            id: area
            // The whole pane takes clicks and focus, not only the lines written so far.
            width: flick.width
            height: Math.max(flick.height, implicitHeight)
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            leftPadding: root.inset.width
            rightPadding: root.inset.width
            topPadding: root.inset.height
            bottomPadding: root.inset.height
            color: Qt.rgba(1, 1, 1, 0.96)
            selectionColor: Qt.rgba(1, 1, 1, 0.25)
            selectedTextColor: Qt.rgba(1, 1, 1, 0.96)
            font.family: DS.fontFamily
            font.pointSize: DS.pt(12)
            selectByMouse: true
            persistentSelection: true
            activeFocusOnTab: true
            cursorDelegate: Rectangle {
                width: 1
                color: Qt.rgba(1, 1, 1, 0.85)
                visible: area.cursorVisible
            }
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Return && (event.modifiers & Qt.ControlModifier)) {
                    event.accepted = true
                    root.commandReturn()
                } else if ((event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)
                           && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier))) {
                    // Tab moves on as in a one-line field, and Shift+Tab back: a form's fields
                    // are walked the same way whichever kind has the focus.
                    event.accepted = true
                    const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
                    const next = area.nextItemInFocusChain(forward)
                    if (next)
                        next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                }
            }
            onCursorRectangleChanged: if (activeFocus) flick.ensureVisible(cursorRectangle)
            onTextChanged: {
                if (!root.hostWriting && text !== root.text) {
                    // Reported first, so a host that binds `text` keeps its binding.
                    root.textEdited(text)
                    if (root.text !== text)
                        root.text = text
                }
            }

            Text {
                objectName: "placeholder"
                x: area.leftPadding
                y: area.topPadding
                width: area.width - area.leftPadding - area.rightPadding
                visible: area.length === 0 && area.preeditText === "" && root.placeholderText !== ""
                text: root.placeholderText
                font: area.font
                color: root.placeholderTextColor
                wrapMode: Text.Wrap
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
        takeHostText(root.text)
        if (focusOnAppear)
            focusLater.start()
    }
}
