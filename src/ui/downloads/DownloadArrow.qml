import QtQuick
import Halyn

// The small downward arrow inside the download ring and spinner.
LucideIcon {
    width: 7
    height: 7
    paths: ["M12 19V5", "M5 12l7-7 7 7"]
    size: 7
    weight: 2.4
    color: Qt.rgba(1, 1, 1, 0.8)
    rotation: 180
}
