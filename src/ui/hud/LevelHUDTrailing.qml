import QtQuick

// Trailing wing of a volume or brightness notice: the level as a bar on a faint track.
// `fill` is the bar's width, decided by the HUD (never below a 3-pixel stub).
Item {
    property real level: 0
    property real fill: 3

    width: 44
    height: 4

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.18)
    }
    Rectangle {
        objectName: "levelFill"
        width: parent.fill
        height: parent.height
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.92)
    }
}
