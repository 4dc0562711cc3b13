import QtQuick
import Halyn
import Halyn.Ui

// Trailing wing of a screenshot notice: shelved, with a tray.
Row {
    spacing: 4

    SymbolIcon {
        anchors.verticalCenter: parent.verticalCenter
        width: 13
        height: 13
        size: 13
        weight: 2
        symbol: "tray.and.arrow.down.fill"
        color: DS.textSecondary
    }
    HalynText {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Shelved")
        pixelSize: 11
        font.weight: Font.Medium
        color: DS.textSecondary
    }
}
