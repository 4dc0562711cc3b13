import QtQuick
import Halyn.Ui

// The Plan hub's notes module: the notes segment and nothing else. Made anew on every visit,
// so it starts on "All" with empty fields and no editor; the notes live in their store.
Item {
    id: root
    objectName: "notesModuleView"

    NotesSegment {
        anchors.fill: parent
    }
}
