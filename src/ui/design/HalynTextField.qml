import QtQuick
import Halyn

// A one-line text field without chrome: the text, a placeholder shown while it is empty, and
// the panel's selection colour. Hosts set padding, colour and font as on any TextInput, write
// back in textEdited and act on accepted. Every view's one-line field is one: each is in the
// window's Tab chain, which follows the order items are declared in, so Tab and Shift+Tab walk a
// form's fields as it lists them (a bare TextInput is left out and Tab there does nothing). A
// field reached that way selects its text, so what is typed replaces it (a time, a stored model)
// instead of being appended; a click places the cursor where it lands. A bare TextInput, so a
// view that holds one does not load Qt Quick Controls.
TextInput {
    id: field
    property string placeholderText
    property color placeholderTextColor: DS.textTertiary

    activeFocusOnTab: true
    selectByMouse: true
    verticalAlignment: TextInput.AlignVCenter
    color: DS.textPrimary
    selectionColor: Qt.rgba(1, 1, 1, 0.25)
    selectedTextColor: field.color
    font.family: DS.fontFamily

    KeyboardReach {
        item: field
        onReached: field.selectAll()
    }

    Text {
        id: placeholder
        objectName: "placeholder"
        x: field.leftPadding
        y: field.topPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height - field.topPadding - field.bottomPadding
        text: field.placeholderText
        font: field.font
        color: field.placeholderTextColor
        horizontalAlignment: field.effectiveHorizontalAlignment
        verticalAlignment: field.verticalAlignment
        elide: Text.ElideRight
        // A centred field shows its caret where the placeholder would be.
        visible: field.length === 0 && field.preeditText === ""
                 && (!field.activeFocus || field.horizontalAlignment !== TextInput.AlignHCenter)
    }
}
