import QtQuick
import Halyn

// Leading wing of a volume or brightness notice: the level's line icon, dimmed while silent.
LucideIcon {
    property bool dimmed: false

    width: 14
    height: 14
    size: 14
    weight: 1.9
    color: Qt.rgba(1, 1, 1, dimmed ? 0.5 : 0.95)
}
