pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The three newest clipboard items; a click copies one again (it moves to the top and shows
// "Copied" until the manager clears it). In edit mode the rows do nothing.
Item {
    id: tile
    objectName: "clipboardTile"
    property var glyph: []
    property bool editing: false

    ClipboardTileSource {
        id: source
    }
    DashboardTileHead {
        id: head
        glyph: tile.glyph
        title: qsTr("Clipboard")
    }
    Column {
        anchors.top: head.bottom
        anchors.topMargin: 6
        width: parent.width
        spacing: 6
        Repeater {
            model: source.rows
            delegate: Item {
                id: clip
                required property string itemId
                required property var glyph
                required property string label
                required property bool copied
                objectName: "clipRow"
                width: parent ? parent.width : 0
                height: Math.max(11, labelText.implicitHeight)

                property real shownCopied: copied ? 1 : 0
                Behavior on shownCopied {
                    NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing }
                }

                Item {
                    id: icon
                    anchors.verticalCenter: parent.verticalCenter
                    width: 11
                    height: 9
                    LucideIcon {
                        anchors.centerIn: parent
                        width: 9
                        height: 9
                        paths: clip.glyph
                        size: 9
                        weight: 2.0
                        color: DS.textTertiary
                        opacity: 1 - clip.shownCopied
                    }
                    LucideIcon {
                        anchors.centerIn: parent
                        width: 9
                        height: 9
                        paths: Lucide.check
                        size: 9
                        weight: 2.6
                        color: DS.batteryGreen
                        opacity: clip.shownCopied
                    }
                }
                HalynText {
                    id: labelText
                    anchors.left: icon.right
                    anchors.leftMargin: 6
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: clip.copied ? qsTr("Copied") : clip.label
                    pixelSize: 10.5
                    color: clip.copied ? DS.batteryGreen : DS.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                HoverRegion {
                    id: hover
                    anchors.fill: parent
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: !tile.editing
                    onClicked: source.copy(clip.itemId)
                }
                HelpText {
                    shown: hover.hovered && !tile.editing
                    text: qsTr("Copy again")
                }
            }
        }
    }
    DashboardTileMessage {
        anchors.top: head.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        width: parent.width
        visible: source.rows.count === 0
        text: qsTr("Nothing copied yet")
    }
}
