import QtQuick
import Halyn
import Halyn.Ui

// Every catalogue icon at 24 and 48 px, weight 2, with its name.
Grid {
    columns: 8
    columnSpacing: 10
    rowSpacing: 10
    Repeater {
        model: Lucide.names
        Rectangle {
            width: 124
            height: 92
            radius: 10
            color: DS.Depth.l1Fill
            border.color: DS.Depth.l1Rim
            Row {
                x: 14
                y: 10
                spacing: 14
                LucideIcon {
                    paths: Lucide[modelData]
                    size: 48
                    weight: 2
                    color: DS.textPrimary
                }
                LucideIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    paths: Lucide[modelData]
                    size: 24
                    weight: 2
                    color: DS.textPrimary
                }
            }
            HalynText {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 68
                text: modelData
                pixelSize: 12
                color: DS.textSecondary
            }
        }
    }
}
