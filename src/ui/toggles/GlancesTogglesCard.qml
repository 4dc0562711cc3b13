pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// The Glances switches card: one row per switch the desktop has, sharing the card's height
// equally; the switches are read again every 2 s while the card shows.
DepthCard {
    id: card
    objectName: "togglesCard"
    radius: 16

    GlancesToggles {
        id: toggleState
        shown: card.visible
    }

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
                model: toggleState.rows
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
                    on: kind === GlancesToggles.DarkMode ? toggleState.darkMode
                        : kind === GlancesToggles.HideDesktopIcons ? toggleState.iconsHidden
                        : kind === GlancesToggles.NightLight ? toggleState.nightLight
                        : toggleState.trueTone
                    onToggled: value => toggleState.write(toggleRow.kind, value)
                }
            }
        }
    }
}
