pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// Every dashboard tile's body in a cell of the board's size, on the board's tile surface. See
// DashboardTilesFixtures.cpp.
Item {
    id: scene
    width: grid.width + 24
    height: grid.height + 24

    readonly property var kinds: [
        {kind: "nowPlaying", glyph: Lucide.music}, {kind: "weather", glyph: Lucide.weather},
        {kind: "clock", glyph: Lucide.clock}, {kind: "system", glyph: Lucide.cpu},
        {kind: "toggles", glyph: Lucide.sliders}, {kind: "agenda", glyph: Lucide.calendar},
        {kind: "pomodoro", glyph: Lucide.timer}, {kind: "todos", glyph: Lucide.checklist},
        {kind: "notes", glyph: Lucide.note}, {kind: "clipboard", glyph: Lucide.clip},
        {kind: "devices", glyph: Lucide.bt}, {kind: "battery", glyph: Lucide.battery},
        {kind: "worldClock", glyph: Lucide.clock}, {kind: "screenTime", glyph: Lucide.pie}
    ]

    Grid {
        id: grid
        x: 12
        y: 12
        columns: 7
        spacing: 8
        Repeater {
            model: scene.kinds
            delegate: Rectangle {
                id: cell
                required property var modelData
                // A board of five tiles in the open panel: 105 by 218.
                width: 105
                height: 218
                radius: 12
                color: Qt.rgba(1, 1, 1, 0.06)
                border.color: Qt.rgba(1, 1, 1, 0.08)
                Item {
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    anchors.topMargin: 10
                    anchors.bottomMargin: 10
                    DashboardTileBody {
                        kind: cell.modelData.kind
                        glyph: cell.modelData.glyph
                    }
                }
            }
        }
    }
}
