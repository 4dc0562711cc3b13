pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The launcher: a search field over a grid of the installed applications; a click on a tile, or
// Return in the field, starts one. The list is the launcher's while this view shows (it scans
// when the view comes and lets go when it goes); LauncherState filters and decides.
Item {
    id: view
    objectName: "launcherView"
    property alias launcherState: filter

    WatchWhileShown { target: AppLauncher; active: true }

    LauncherState {
        id: filter
    }

    Column {
        anchors.fill: parent
        spacing: 9

        Rectangle {
            id: bar
            width: parent.width
            height: 30
            radius: height / 2
            color: DS.fill

            LucideIcon {
                id: glass
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                width: 11
                height: 11
                paths: ["M11 17a6 6 0 1 0 0-12 6 6 0 0 0 0 12z", "M21 21l-4.35-4.35"]
                size: 11
                weight: 1.9
                color: DS.textTertiary
            }
            HalynTextField {
                id: field
                objectName: "search"
                placeholderText: qsTr("Search apps")
                anchors.left: glass.right
                anchors.leftMargin: 7
                anchors.right: count.left
                anchors.rightMargin: 7
                anchors.verticalCenter: parent.verticalCenter
                text: filter.query
                onTextEdited: filter.query = text
                onAccepted: filter.openFirst()
                focus: true
                clip: true
                font.pointSize: DS.pt(11.5)
            }
            HalynText {
                id: count
                objectName: "count"
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                text: String(filter.count)
                pixelSize: 10
                font.weight: Font.DemiBold
                color: DS.textTertiary
            }
        }

        Item {
            width: parent.width
            height: parent.height - bar.height - 9

            EmptyStateView {
                anchors.fill: parent
                visible: filter.content !== LauncherState.Grid
                systemName: filter.content === LauncherState.NoMatches ? "magnifyingglass" : "square.grid.2x2"
                title: filter.content === LauncherState.Loading ? qsTr("Loading apps…")
                     : filter.content === LauncherState.NoApps ? qsTr("No apps found")
                     : filter.content === LauncherState.Unreadable ? qsTr("Apps couldn't be read")
                     : qsTr("No matches")
                subtitle: filter.content === LauncherState.Loading ? qsTr("Your installed apps appear here to launch.")
                        : filter.content === LauncherState.Unreadable
                          ? qsTr("Reading the applications folders didn't finish: a file there (~/.local/share/applications) or ~/.config/mimeapps.list may not be an ordinary file.")
                        : filter.content === LauncherState.NoApps
                          ? qsTr("Applications are read from the applications folders of your XDG data folders (~/.local/share/applications, /usr/share/applications).")
                          : qsTr("Try a different search.")
            }

            GridView {
                id: grid
                objectName: "grid"
                anchors.fill: parent
                visible: filter.content === LauncherState.Grid
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: filter.filtered
                readonly property int columns: Math.max(1, Math.floor((width + 8) / (60 + 8)))
                cellWidth: width / columns
                cellHeight: 40 + 5 + 14 + 12
                bottomMargin: 4
                delegate: AppTile {}
            }
        }
    }

    component AppTile: Item {
        id: tile
        required property string appId
        required property string name
        required property string iconName
        readonly property bool hovering: hover.hovered
        objectName: "tile_" + appId
        width: grid.cellWidth
        height: grid.cellHeight

        HoverRegion { id: hover; anchors.fill: parent }

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 5
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 40
                height: 40
                scale: tile.hovering ? 1.08 : 1.0
                Behavior on scale { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
                SoftShadow {
                    id: shadow
                    anchors.fill: parent
                    anchors.margins: -shadow.padding
                    radius: 10
                    blur: 2.5
                    offsetY: 2
                    color: Qt.rgba(0, 0, 0, 0.4)
                    opacity: tile.hovering ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
                }
                // Read off the GUI thread at the tile's size; it leaves memory with its tile, so
                // the grid gives back what it held once the launcher closes.
                RoundedImageItem {
                    id: icon
                    anchors.fill: parent
                    source: AppIcons.source(tile.iconName)
                    radius: 0
                    fitted: true
                }
                // No icon in the theme or at the path: the program glyph.
                LucideIcon {
                    anchors.centerIn: parent
                    visible: !icon.hasImage
                    width: 26
                    height: 26
                    paths: ["M4 4h6v6H4z", "M14 4h6v6h-6z", "M4 14h6v6H4z", "M14 14h6v6h-6z"]
                    size: 26
                    weight: 1.6
                    color: DS.textTertiary
                }
            }
            HalynText {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(58, implicitWidth)
                text: tile.name
                pixelSize: 10.5
                elide: Text.ElideRight
                maximumLineCount: 1
                color: tile.hovering ? DS.textPrimary : DS.textSecondary
                Behavior on color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
            }
        }
        MouseArea {
            anchors.fill: parent
            onClicked: filter.open(tile.appId)
        }
        ToolTipText { shown: tile.hovering; text: tile.name }
    }
}
