import QtQuick
import Halyn

// One dashboard tile's content: the body the tile's feature registered for its kind (the raw
// id). Only that body is made, so a kind that is not on the board never builds its parts nor
// starts its timeline, and a kind no feature registered shows nothing. Each body reads its
// models by type; in edit mode its own controls do nothing.
Item {
    id: root
    required property string kind
    // The kind's glyph paths; the head draws them.
    property var glyph: []
    property bool editing: false

    anchors.fill: parent

    Loader {
        id: body
        objectName: "tileBody"
        anchors.fill: parent
        source: HomeTiles.body(root.kind)
    }
    // The loaded body, as a kind that has controls of its own (a body of another kind may still
    // be in place while the kind changes).
    readonly property QtObject controlBody: body.item
        && (body.item.objectName === "togglesTile" || body.item.objectName === "clipboardTile") ? body.item : null

    Binding {
        target: body.item
        property: "glyph"
        value: root.glyph
        when: body.item !== null
    }
    // Only the switches and the clipboard rows have controls of their own.
    Binding {
        target: root.controlBody
        property: "editing"
        value: root.editing
        when: root.controlBody !== null
    }
}
