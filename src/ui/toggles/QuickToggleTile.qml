import QtQuick
import QtQuick.Layouts
import Halyn
import Halyn.Ui

// One tile of the Quick Toggles module, 50 high: an icon, a title over a second line, and a
// switch (a toggle tile, tinted with `accent` while on) or a chevron (a shortcut). The whole
// tile is the button; the switch only shows the state.
Item {
    id: tile
    property var icon: []
    property string title
    property string subtitle
    property bool isToggle: false
    property bool on: false
    // False where nothing would answer a tap: it takes none and dims its title.
    property bool available: true
    property color accent: DS.Accent.coral
    readonly property bool lit: isToggle && on
    readonly property color rim: lit ? Qt.rgba(accent.r, accent.g, accent.b, 0.34) : DS.Depth.l1Rim
    signal clicked()

    implicitHeight: 50

    RoundedSurface {
        anchors.fill: parent
        radius: 11
        color: tile.lit ? Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0.13) : DS.Depth.l1Fill
        rimColor: tile.rim
        rimBottomColor: tile.rim
        rimWidth: tile.lit ? 1 : 0.5
    }
    MouseArea {
        anchors.fill: parent
        enabled: tile.available
        onClicked: tile.clicked()
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 11
        anchors.rightMargin: 11
        spacing: 10
        LucideIcon {
            Layout.preferredWidth: 18
            Layout.preferredHeight: 16
            paths: tile.icon
            size: 16
            weight: 2
            color: tile.lit ? tile.accent : tile.available ? DS.textSecondary : DS.textTertiary
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.rightMargin: 4
            spacing: 1
            HalynText {
                Layout.fillWidth: true
                text: tile.title
                pixelSize: 12.5
                font.weight: Font.DemiBold
                color: tile.available ? DS.textPrimary : DS.textTertiary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            HalynText {
                objectName: "subtitle"
                text: tile.subtitle
                pixelSize: 10
                font.weight: Font.Medium
                color: DS.textTertiary
            }
        }
        HalynToggle {
            visible: tile.isToggle
            on: tile.on
            enabled: false
        }
        LucideIcon {
            visible: !tile.isToggle
            Layout.preferredWidth: 11
            Layout.preferredHeight: 11
            paths: ["M6 9l6 6 6-6"]
            size: 11
            weight: 2.4
            color: DS.textTertiary
            rotation: -90
        }
    }
}
