import QtQuick
import Halyn
import Halyn.Ui

// The translation tab: the engine chosen in Settings (web, own model, on-device) drawn in the
// shared two-pane editor. An engine change replaces the editor with a fresh one.
Item {
    id: root
    objectName: "translationView"
    property NotchViewModel vm: null
    readonly property TranslationModule module: translation

    TranslationModule {
        id: translation
        vm: root.vm
    }

    TranslationEditorView {
        anchors.fill: parent
        visible: translation.engine !== null
        engine: translation.engine
        scaffold: translation.scaffold
    }
}
