import QtQuick
import Halyn

// One line of text that scrolls in a loop when it is wider than its box (never under reduce
// motion's control: it scrolls whenever the text does not fit). Width comes from the parent.
MarqueeTextItem {
    fontFamily: DS.fontFamily
    pixelSize: 13
    color: DS.textPrimary
}
