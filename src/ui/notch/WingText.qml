import QtQuick
import Halyn
import Halyn.Ui

// A wing view of a live activity: a short label, such as a level or a countdown.
HalynText {
    property string label: ""
    property color tint: DS.textPrimary

    text: label
    color: tint
    pixelSize: 11.5
    font.weight: Font.DemiBold
}
