pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The glances switches: one row per switch the desktop has, sharing the card's height equally.
DepthCard {
    id: card
    objectName: "togglesCard"
    required property GlancesToggles toggles
    radius: 16

    Item {
        anchors.fill: parent
        implicitHeight: rows.implicitHeight + 4
        ColumnLayout {
            id: rows
            anchors.fill: parent
            anchors.leftMargin: 5
            anchors.rightMargin: 5
            anchors.topMargin: 2
            anchors.bottomMargin: 2
            spacing: 0
            Repeater {
                model: card.toggles.rows
                delegate: GlanceToggleRow {
                    id: toggleRow
                    required property var modelData
                    readonly property int kind: modelData.kind
                    objectName: "toggleRow" + kind
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredHeight: 1
                    icon: modelData.icon
                    label: modelData.label
                    help: modelData.help
                    available: modelData.available
                    on: kind === GlancesToggles.DarkMode ? card.toggles.darkMode
                        : kind === GlancesToggles.HideDesktopIcons ? card.toggles.iconsHidden
                        : kind === GlancesToggles.NightLight ? card.toggles.nightLight
                        : card.toggles.trueTone
                    onToggled: value => card.toggles.write(toggleRow.kind, value)
                }
            }
        }
    }
}
