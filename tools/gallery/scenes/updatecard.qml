import QtQuick
import Halyn.Ui

// The software-update card at the Settings list's width, framed with room for its shadow
// (blur 16: 48 pixels, and 2 down). See UpdatesFixtures.cpp for the variants.
Item {
    readonly property int shadowRoom: 50
    width: 416 + 2 * shadowRoom
    height: card.implicitHeight + 2 * shadowRoom
    UpdateCard {
        id: card
        objectName: "updateCard"
        x: parent.shadowRoom
        y: parent.shadowRoom
        width: 416
    }
}
