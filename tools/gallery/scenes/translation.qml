import QtQuick
import Halyn.Ui

// The translation module at its size in the open panel. See TranslationFixtures.cpp for the
// variants.
Item {
    width: 567
    height: 220
    TranslationView {
        anchors.fill: parent
    }
}
