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
        // The body, when its tile says it has controls of its own: set with the body it names,
        // so a body never meets another kind's answer while the kind changes.
        property QtObject controlBody: null
        onItemChanged: controlBody = item !== null && HomeTiles.hasControls(root.kind) ? item : null
    }
    readonly property QtObject controlBody: body.controlBody

    Binding {
        target: body.item
        property: "glyph"
        value: root.glyph
        when: body.item !== null
    }
    Binding {
        target: root.controlBody
        property: "editing"
        value: root.editing
        when: root.controlBody !== null
    }
}
