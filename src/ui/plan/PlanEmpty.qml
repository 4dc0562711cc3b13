import QtQuick
import Halyn
import Halyn.Ui

// The Plan views' empty state: a glyph, a title and a subtitle, centred in all the space given.
Item {
    id: root
    property var icon: []
    property string title
    property string subtitle

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width, 280)
        spacing: 6
        LucideIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 22; height: 22; size: 22; weight: 1.6
            paths: root.icon
            color: DS.textTertiary
        }
        HalynText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.title
            textFormat: Text.PlainText
            pixelSize: 12.5
            font.weight: Font.DemiBold
            color: DS.textSecondary
        }
        HalynText {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Looks.balancedWidth(text, font, parent.width)
            visible: text !== ""
            text: root.subtitle
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            pixelSize: 10.5
            color: DS.textTertiary
        }
    }
}
