pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The shown hub's tabs as capsules sharing the bar's width; the one marked may be the tab asked
// for, before its module shows.
Item {
    id: bar

    required property ExpandedPanel panel
    property color accent: "white"
    readonly property var modules: panel.hubTabs

    implicitHeight: 26
    height: 26

    Row {
        anchors.fill: parent
        spacing: 4

        Repeater {
            model: bar.modules
            Item {
                id: cell
                required property int modelData
                readonly property bool selected: bar.panel.markedTab === modelData
                readonly property color foreground: selected ? bar.accent : DS.textSecondary
                objectName: "tab" + modelData
                width: (bar.width - 4 * (bar.modules.length - 1)) / bar.modules.length
                height: 26

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: cell.selected ? Qt.rgba(bar.accent.r, bar.accent.g, bar.accent.b, 0.16)
                                         : Qt.rgba(1, 1, 1, 0.05)
                    border.width: cell.selected ? 1 : 0
                    border.color: Qt.rgba(bar.accent.r, bar.accent.g, bar.accent.b, 0.30)
                }

                Row {
                    anchors.centerIn: parent
                    spacing: 5
                    LucideIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 11
                        height: 11
                        paths: Tabs.glyph(cell.modelData)
                        size: 11
                        weight: 2.0
                        color: cell.foreground
                    }
                    HalynText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, cell.width - 16 - 16)
                        text: bar.panel.caption(cell.modelData)
                        pixelSize: 10
                        font.weight: Font.Medium
                        color: cell.foreground
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: bar.panel.selectTab(cell.modelData)
                }
            }
        }
    }
}
