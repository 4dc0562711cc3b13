import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// One switch row of the glances toggles card: a click anywhere on the row (the switch
// included) reports the flipped value by `toggled`; the row shows only what the host holds, so
// a switch the desktop refused springs back.
Item {
    id: row
    property var icon: []
    property string label
    property string help
    property bool on: false
    // False where nothing applies the switch: it takes no click, and `help` says why.
    property bool available: true
    readonly property bool hovering: hover.hovered
    signal toggled(bool on)

    implicitHeight: 26

    HoverRegion { id: hover; anchors.fill: parent }
    RoundedSurface {
        anchors.fill: parent
        radius: 7
        color: row.hovering ? DS.Depth.hoverFill : "transparent"
        Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
    MouseArea {
        anchors.fill: parent
        enabled: row.available
        onClicked: row.toggled(!row.on)
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        spacing: 8
        LucideIcon {
            Layout.preferredWidth: 16
            Layout.preferredHeight: 13
            paths: row.icon
            size: 13
            weight: 1.9
            color: row.on ? DS.textPrimary : DS.textTertiary
            Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
        }
        HalynText {
            Layout.fillWidth: true
            Layout.rightMargin: 4
            text: row.label
            pixelSize: 11
            color: row.available ? DS.textPrimary : DS.textTertiary
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        // Shows the state only: its own clicks would keep a refused value.
        HalynToggle {
            on: row.on
            enabled: false
        }
    }
    HelpText { shown: row.hovering; text: row.help }
}
