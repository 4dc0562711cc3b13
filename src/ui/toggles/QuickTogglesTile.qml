import QtQuick
import Halyn
import Halyn.Ui

// Two switches: the desktop's dark style and keep awake.
Item {
    id: tile
    objectName: "togglesTile"
    property var glyph: []
    property bool editing: false

    DarkModeSwitch {
        id: darkMode
    }

    DashboardTileHead {
        id: head
        glyph: tile.glyph
        title: qsTr("Quick")
    }
    Column {
        anchors.top: head.bottom
        anchors.topMargin: 9
        width: parent.width
        spacing: 9
        enabled: !tile.editing
        DashboardToggleRow {
            objectName: "darkModeRow"
            width: parent.width
            glyph: Lucide.moon
            title: qsTr("Dark Mode")
            on: darkMode.on
            available: QuickToggles.darkModeAvailable
            note: QuickToggles.darkModeNote
            onToggled: on => darkMode.set(on)
        }
        DashboardToggleRow {
            objectName: "keepAwakeRow"
            width: parent.width
            glyph: Lucide.cup
            title: qsTr("Keep Awake")
            // On only while held; the note says why not.
            on: PowerMonitor.keepAwakeHeld
            hostOnly: true
            note: PowerMonitor.keepAwakeNote
            onToggled: PowerMonitor.switchKeepAwake()
        }
    }
}
