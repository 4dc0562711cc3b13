pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The Quick Toggles module: the Dark Mode and Mute switches, then shortcuts to the desktop's
// settings pages, two tiles a row. QuickTogglesViewModel holds the states and runs the taps.
Item {
    id: view
    objectName: "quickToggles"
    readonly property color accent: DS.Accent.coral

    QuickTogglesViewModel {
        id: toggles
        shown: view.visible
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: sections.implicitHeight + 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: sections
            width: scroller.width - indicator.gutter
            spacing: 14

            Section {
                title: qsTr("Toggles")
                note: toggles.togglesNote
                Repeater {
                    model: toggles.toggleTiles
                    delegate: QuickToggleTile {
                        id: switchTile
                        required property var modelData
                        readonly property bool dark: switchTile.modelData.kind === QuickTogglesViewModel.DarkModeTile
                        objectName: switchTile.dark ? "darkTile" : "muteTile"
                        width: (sections.width - 8) / 2
                        accent: view.accent
                        icon: switchTile.dark ? ["M21 12.8A9 9 0 1 1 11.2 3a7 7 0 0 0 9.8 9.8z"]
                                   : ["M11 5L6 9H2v6h4l5 4z", "M22 9l-6 6", "M16 9l6 6"]
                        title: switchTile.modelData.title
                        isToggle: true
                        available: switchTile.modelData.available
                        on: switchTile.dark ? toggles.darkOn : toggles.muteOn
                        subtitle: toggles.tileText(switchTile.available, switchTile.on)
                        onClicked: switchTile.dark ? toggles.tapDark() : toggles.tapMute()
                    }
                }
            }
            Section {
                title: qsTr("Desktop Settings")
                note: toggles.panesNote
                Repeater {
                    model: toggles.paneTiles
                    delegate: QuickToggleTile {
                        id: paneTile
                        required property var modelData
                        objectName: "paneTile" + paneTile.modelData.pane
                        width: (sections.width - 8) / 2
                        accent: view.accent
                        icon: paneTile.modelData.icon
                        title: paneTile.modelData.title
                        available: paneTile.modelData.available
                        subtitle: paneTile.modelData.subtitle
                        onClicked: toggles.openPane(paneTile.modelData.pane)
                    }
                }
            }
        }
    }
    // Shown for as long as there is more than fits, not only while it moves.
    FlickIndicator {
        id: indicator
        objectName: "scrollIndicator"
        flickable: scroller
        active: scroller.movingVertically || scroller.contentHeight > scroller.height
    }

    component Section: Column {
        id: section
        required property string title
        // Why the section's tiles are unavailable; nothing when they are.
        property string note
        default property alias tiles: grid.data
        width: parent ? parent.width : 0
        spacing: 7
        SectionLabel {
            width: section.width
            title: section.title
        }
        HalynText {
            objectName: "sectionNote"
            visible: section.note !== ""
            width: section.width
            text: section.note
            pixelSize: 10.5
            color: DS.textTertiary
            wrapMode: Text.Wrap
        }
        Grid {
            id: grid
            columns: 2
            columnSpacing: 8
            rowSpacing: 8
        }
    }
}
