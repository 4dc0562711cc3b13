import QtQuick
import Halyn.Ui

// The translation module at its size in the open panel. See TranslationFixtures.cpp for the
// variants.
Item {
    width: 560
    height: 260
    TranslationView {
        anchors.fill: parent
    }
}
