import QtQuick
import Halyn

// A wing view of a live activity: one line icon in the activity's colour.
LucideIcon {
    property var glyph: []
    property color tint: DS.textPrimary

    width: 14
    height: 14
    size: 14
    weight: 2
    paths: glyph
    color: tint
}
