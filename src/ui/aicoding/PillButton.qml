import QtQuick
import Halyn
import Halyn.Ui

// A capsule button of the agents module: a short label, 24 pixels high, no system chrome.
Item {
    id: root
    property string text
    property color textColor: DS.textPrimary
    property color fill: Qt.rgba(1, 1, 1, 0.08)
    property real padding: 12
    property real pixelSize: 10.5
    property string help
    signal clicked()

    implicitWidth: label.implicitWidth + 2 * padding
    implicitHeight: 24

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.fill
    }
    HalynText {
        id: label
        anchors.centerIn: parent
        text: root.text
        pixelSize: root.pixelSize
        font.weight: Font.DemiBold
        color: root.textColor
    }
    HoverRegion { id: hover; anchors.fill: parent }
    HelpText { shown: hover.hovered && root.help.length > 0; text: root.help }
    MouseArea {
        anchors.fill: parent
        enabled: root.enabled
        onClicked: root.clicked()
    }
}
