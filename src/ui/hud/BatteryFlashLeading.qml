import QtQuick
import Halyn

// Leading wing of a plug notice: the battery's level symbol, or a glowing green bolt while
// plugged in. The glow spills past the symbol's box, so the drawing item is larger than it.
Item {
    property string symbol: "battery.100"
    property bool pluggedIn: false

    width: 20
    height: 20

    SymbolIcon {
        anchors.centerIn: parent
        width: parent.width + 24
        height: parent.height + 24
        size: parent.width
        weight: 1.8
        symbol: parent.symbol
        color: parent.pluggedIn ? DS.batteryGreen : DS.textPrimary
        glowColor: parent.pluggedIn ? Qt.rgba(DS.batteryGreen.r, DS.batteryGreen.g, DS.batteryGreen.b, 0.7)
                                    : "transparent"
        glowRadius: 2.5
    }
}
