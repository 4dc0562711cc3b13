import QtQuick
import Halyn

// Leading wing of a device notice: the device's symbol in the notice's tint.
Item {
    id: leading
    property string symbol: "dot.radiowaves.left.and.right"
    property color tint: DS.textPrimary

    width: 16
    height: 16

    SymbolIcon {
        objectName: "deviceSymbol"
        anchors.fill: parent
        size: 16
        weight: 2
        symbol: leading.symbol
        color: leading.tint
    }
}
