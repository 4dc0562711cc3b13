pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The capture menu: a scrim over the whole panel body that takes every click, and the card of
// commands hanging below the header at the right.
Item {
    id: overlay

    required property ExpandedPanel panel

    // Escape closes the menu, not the panel.
    EscapeTaker {
        item: overlay
        active: overlay.panel.captureMenuOpen
        onEscaped: overlay.panel.dismissCaptureMenu()
    }

    // Drawn in the open outline, so the dimming never spills past the panel's corners; the
    // click area stays the whole rectangle.
    NotchShapeItem {
        objectName: "captureScrim"
        anchors.fill: parent
        topFillet: 11
        bottomRadius: 22
        color: Qt.rgba(0, 0, 0, 0.40)
        MouseArea {
            anchors.fill: parent
            onClicked: overlay.panel.dismissCaptureMenu()
        }
    }

    Item {
        id: card
        objectName: "captureCard"
        anchors.top: parent.top
        anchors.topMargin: 42
        anchors.right: parent.right
        anchors.rightMargin: 19
        width: 196
        height: rows.implicitHeight + 12

        SoftShadow {
            anchors.fill: parent
            anchors.margins: -padding
            radius: 16
            blur: 9
            offsetY: 8
            color: Qt.rgba(0, 0, 0, 0.5)
        }

        Rectangle {
            anchors.fill: parent
            radius: 16
            color: DS.Depth.popover
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.10)
        }

        Column {
            id: rows
            x: 6
            y: 6
            width: parent.width - 12
            spacing: 1

            Repeater {
                model: overlay.panel.captureRows
                Column {
                    id: entry
                    required property var modelData
                    width: rows.width
                    spacing: 0

                    Item {
                        visible: entry.modelData.dividerBefore
                        width: parent.width
                        height: 7
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            height: 1
                            color: Qt.rgba(1, 1, 1, 0.10)
                        }
                    }

                    CaptureMenuRow {
                        width: parent.width
                        objectName: "captureRow" + entry.modelData.command
                        title: entry.modelData.title
                        glyph: Lucide[entry.modelData.glyph]
                        tint: entry.modelData.recordingTint ? DS.recordingRed : DS.textSecondary
                        onClicked: overlay.panel.runCaptureCommand(entry.modelData.command)
                    }
                }
            }
        }
    }
}
