pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// How the idle notch looks on screens without one: three cards, the selected one highlighted;
// a click reports its style by `picked`, and the host writes the setting.
Column {
    id: root
    // An ExternalNotchStyle.
    property int selection: ExternalNotchStyle.Pill
    readonly property color purple: Qt.rgba(180 / 255, 130 / 255, 235 / 255, 1)
    signal picked(int style)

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
                { style: ExternalNotchStyle.Hidden, name: "hidden", title: qsTr("Hidden") },
                { style: ExternalNotchStyle.Pill, name: "pill", title: qsTr("Pill") },
                { style: ExternalNotchStyle.Full, name: "full", title: qsTr("Full") }
            ]
            ExtCard {
                required property var modelData
                objectName: "extCard-" + modelData.name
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
