import QtQuick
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

    // The bodies take what the host gives through the bindings below: a component here cannot
    // reach the host's own properties once the loader has made it.
    Component { id: nowPlaying; NowPlayingTile {} }
    Component { id: weather; WeatherTile {} }
    Component { id: clock; ClockTile {} }
    Component { id: system; SystemTile {} }
    Component { id: toggles; QuickTogglesTile {} }
    Component { id: agenda; AgendaTile {} }
    Component { id: pomodoro; PomodoroTile {} }
    Component { id: todos; TodosTile {} }
    Component { id: notes; NotesTile {} }
    Component { id: clipboard; ClipboardTile {} }
    Component { id: devices; DevicesTile {} }
    Component { id: battery; BatteryTile {} }
    Component { id: worldClock; WorldClocksTile {} }
    Component { id: screenTime; ScreenTimeTile {} }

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
    // The loaded body, as the one kind that has the property (a body of another kind may still
    // be in place while the kind changes).
    readonly property QtObject toggleBody: body.item && body.item.objectName === "togglesTile" ? body.item : null
    readonly property QtObject controlBody: root.toggleBody
        ?? (body.item && body.item.objectName === "clipboardTile" ? body.item : null)

    Binding {
        target: body.item
        property: "glyph"
        value: root.glyph
        when: body.item !== null
    }
    // Only the switches and the clipboard rows have controls of their own.
    Binding {
        target: root.controlBody
        property: "editing"
        value: root.editing
        when: root.controlBody !== null
    }
    Binding {
        target: root.toggleBody
        property: "darkMode"
        value: root.darkMode
        when: root.toggleBody !== null
    }
    Connections {
        target: root.toggleBody
        ignoreUnknownSignals: true
        function onDarkModeRequested(on) { root.darkModeRequested(on) }
    }
}
