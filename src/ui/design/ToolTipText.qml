import QtQuick
import QtQuick.Controls.Basic
import Halyn

// A help text shown after a short rest of the pointer; `shown` comes from a HoverRegion,
// because the panel does not deliver ordinary hover events.
ToolTip {
    property bool shown: false
    visible: shown && text.length > 0
    delay: 700
    font.family: DS.fontFamily
    font.pointSize: DS.pt(11)
}
