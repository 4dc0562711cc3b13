import QtQuick
import Halyn

// The album artwork of the music wing, 21 x 21 with corner radius 5.
Rectangle {
    id: slot
    property var music: null

    width: 21
    height: 21
    radius: 5
    color: DS.Depth.l2Fill
    border.color: DS.Depth.l2Rim
    border.width: 0.5

    LucideIcon {
        anchors.centerIn: parent
        width: 9
        height: 9
        size: 9
        weight: 2
        paths: Lucide.music
        color: DS.textSecondary
    }
}
