import QtQuick
import Halyn

// The centred glyph, title and subtitle a module shows when it has nothing to list. Fills the
// space it is given. `systemName` picks one of the program's glyphs ("magnifyingglass",
// "chart.pie", "wave.3.right"; anything else the four squares).
Item {
    id: root
    property string systemName
    // A glyph of the caller's own (path list); when set it replaces the mapped one.
    property var paths: []
    property string title
    property string subtitle

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 6
        LucideIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 22
            height: 22
            paths: root.paths.length > 0 ? root.paths : Looks.emptyStateGlyph(root.systemName)
            size: 22
            weight: 1.6
            color: DS.textTertiary
        }
        HalynText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.title
            pixelSize: 12.5
            font.weight: Font.DemiBold
            color: DS.textSecondary
        }
        HalynText {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Looks.balancedWidth(text, font, Math.min(280, root.width))
            text: root.subtitle
            pixelSize: 10.5
            color: DS.textTertiary
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
