import QtQuick
import Halyn
import Halyn.Ui

// A text button of the tasks view: its label in a capsule, plain or filled, with a help text.
Item {
    id: textButton
    property string label
    property real pixelSize: 10
    property color tint: DS.textSecondary
    property color fill: "transparent"
    property real padding: 0
    property real buttonHeight: 22
    property string help
    signal clicked()
    implicitWidth: buttonText.implicitWidth + 2 * padding
    implicitHeight: buttonHeight
    Rectangle { anchors.fill: parent; radius: height / 2; color: textButton.fill }
    HalynText {
        id: buttonText
        anchors.centerIn: parent
        text: textButton.label
        pixelSize: textButton.pixelSize
        font.weight: Font.DemiBold
        color: textButton.tint
    }
    HoverRegion { id: buttonHover; anchors.fill: parent }
    ToolTipText { shown: buttonHover.hovered; text: textButton.help }
    MouseArea { anchors.fill: parent; enabled: textButton.enabled; onClicked: textButton.clicked() }
}
