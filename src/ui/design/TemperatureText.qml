import QtQuick
import Halyn

// A temperature as the weather views write it ("21°"). Without a reading (`missing`) a figure
// dash stands where the digits go, raised to their mid-height: a dash glyph sits at the middle of
// the lower-case letters, and beside the degree sign, which tops the digits, "—°" read as "_°".
Item {
    id: root
    property string text
    property bool missing: false
    property real pixelSize: 12
    property int weight: Font.Normal
    property real letterSpacing: 0
    property color color: DS.textPrimary

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight
    baselineOffset: label.baselineOffset

    HalynText {
        id: label
        // A figure space keeps a digit's room for the dash.
        text: root.missing ? "\u2007°" : root.text
        pixelSize: root.pixelSize
        font.weight: root.weight
        font.letterSpacing: root.letterSpacing
        color: root.color
    }
    HalynText {
        objectName: "missingDash"
        visible: root.missing
        y: -Looks.dashRaise(label.font)
        text: "\u2012"
        font: label.font
        color: root.color
    }
}
