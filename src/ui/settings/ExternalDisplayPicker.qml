pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// How the idle notch looks on screens without one: three cards, the selected one highlighted;
// a click reports its style by `picked`, and the host writes the setting.
Column {
    id: root
    // "hidden", "pill" or "full".
    property string selection
    readonly property color purple: Qt.rgba(180 / 255, 130 / 255, 235 / 255, 1)
    signal picked(string style)

    spacing: 7

    HalynText {
        leftPadding: 2
        text: qsTr("ON EXTERNAL SCREENS")
        pixelSize: 9
        font.weight: Font.DemiBold
        font.letterSpacing: 0.5
        color: DS.textTertiary
    }
    Row {
        id: cards
        width: root.width
        spacing: 8
        Repeater {
            model: [
                { style: "hidden", title: qsTr("Hidden") },
                { style: "pill", title: qsTr("Pill") },
                { style: "full", title: qsTr("Full") }
            ]
            ExtCard {
                required property var modelData
                objectName: "extCard-" + modelData.style
                width: (cards.width - 2 * cards.spacing) / 3
                height: implicitHeight
                style: modelData.style
                title: modelData.title
                selected: root.selection === modelData.style
                tone: root.purple
                onClicked: root.picked(modelData.style)
            }
        }
    }
}
