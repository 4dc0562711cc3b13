import QtQuick
import Halyn

// Leading wing of a finished download: a check mark on a green disc.
Rectangle {
    width: 16
    height: 16
    radius: 8
    color: DS.batteryGreen

    LucideIcon {
        anchors.centerIn: parent
        width: 9
        height: 9
        paths: ["M20 6L9 17l-5-5"]
        size: 9
        weight: 2.6
        color: "black"
    }
}
