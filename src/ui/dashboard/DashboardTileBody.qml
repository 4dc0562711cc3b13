pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// One dashboard tile's content, chosen by its kind (the raw id). Only the body of that kind is
// made, so a kind that is not on the board never builds its parts nor starts its timeline.
// Each body reads its models by type; in edit mode its own controls do nothing.
Item {
    id: root
    required property string kind
    // The kind's glyph paths; the head draws them.
    property var glyph: []
    property bool editing: false
    // Shown by the quick-toggles tile; the switch asks through darkModeRequested.
    property bool darkMode: false
    signal darkModeRequested(bool on)

    anchors.fill: parent

    Component { id: nowPlaying; NowPlayingTile { glyph: root.glyph } }
    Component { id: weather; WeatherTile { glyph: root.glyph } }
    Component { id: clock; ClockTile { glyph: root.glyph } }
    Component { id: system; SystemTile { glyph: root.glyph } }
    Component {
        id: toggles
        QuickTogglesTile {
            glyph: root.glyph
            editing: root.editing
            darkMode: root.darkMode
            onDarkModeRequested: on => root.darkModeRequested(on)
        }
    }
    Component { id: agenda; AgendaTile { glyph: root.glyph } }
    Component { id: pomodoro; PomodoroTile { glyph: root.glyph } }
    Component { id: todos; TodosTile { glyph: root.glyph } }
    Component { id: notes; NotesTile { glyph: root.glyph } }
    Component { id: clipboard; ClipboardTile { glyph: root.glyph; editing: root.editing } }
    Component { id: devices; DevicesTile { glyph: root.glyph } }
    Component { id: battery; BatteryTile { glyph: root.glyph } }
    Component { id: worldClock; WorldClocksTile { glyph: root.glyph } }
    Component { id: screenTime; ScreenTimeTile { glyph: root.glyph } }

    Loader {
        id: body
        objectName: "tileBody"
        anchors.fill: parent
        sourceComponent: {
            switch (root.kind) {
            case "nowPlaying": return nowPlaying;
            case "weather": return weather;
            case "clock": return clock;
            case "system": return system;
            case "toggles": return toggles;
            case "agenda": return agenda;
            case "pomodoro": return pomodoro;
            case "todos": return todos;
            case "notes": return notes;
            case "clipboard": return clipboard;
            case "devices": return devices;
            case "battery": return battery;
            case "worldClock": return worldClock;
            case "screenTime": return screenTime;
            }
            return null;
        }
    }
}
