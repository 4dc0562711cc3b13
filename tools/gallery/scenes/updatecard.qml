import QtQuick
import Halyn.Ui

// The software-update card at the Settings list's width. See UpdatesFixtures.cpp for the
// variants.
Item {
    width: 440
    height: card.implicitHeight + 24
    UpdateCard {
        id: card
        objectName: "updateCard"
        x: 12
        y: 12
        width: 416
    }
}
