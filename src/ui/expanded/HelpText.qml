import QtQuick
import Halyn

// A help text made only when first needed: the stock tool tip pulls in the controls style,
// which is too slow to build while the panel's opening animation runs. (ToolTipText makes its
// popup by address, so no file that names it loads the controls either.)
Loader {
    id: help
    property bool shown: false
    property string text

    anchors.fill: parent
    active: shown
    sourceComponent: Component {
        Item {
            id: holder
            property string text
            ToolTipText {
                shown: true
                text: holder.text
            }
        }
    }
    Binding {
        target: help.item
        property: "text"
        value: help.text
        when: help.item !== null
    }
}
