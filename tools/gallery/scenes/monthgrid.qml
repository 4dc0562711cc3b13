import QtQuick
import Halyn
import Halyn.Ui

// The month grid Sunday-first (selection today, no lower bound) and Monday-first (a lower
// bound of today, a selection before it, the close button), and a 31-day month that starts on
// the last weekday (six rows).
Row {
    spacing: 14

    component Caption: HalynText { pixelSize: 10; color: DS.textTertiary }
    readonly property date now: new Date()
    function daysFromNow(n, h, m) {
        const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() + n, h, m)
        return d
    }

    Column {
        spacing: 4
        Caption { text: "Sunday first, today selected" }
        MiniMonthGrid {
            width: 250
            firstWeekday: 1
            selection: daysFromNow(0, 14, 37)
            accent: DS.Accent.plan
        }
    }
    Column {
        spacing: 4
        Caption { text: "Monday first, lower bound today, close" }
        MiniMonthGrid {
            width: 250
            firstWeekday: 2
            selection: daysFromNow(-2, 9, 0)
            lowerBound: daysFromNow(0, 9, 0)
            accent: DS.Accent.developer
            closable: true
        }
    }
    Column {
        spacing: 4
        Caption { text: "August 2026, Sunday first: six rows" }
        MiniMonthGrid {
            width: 250
            firstWeekday: 1
            selection: new Date(2026, 7, 14, 8, 30)
            accent: DS.Accent.coral
        }
    }
}
