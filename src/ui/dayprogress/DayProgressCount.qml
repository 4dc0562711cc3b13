import QtQuick
import Halyn
import Halyn.Ui

// One count line of the day-progress summary: a glyph, a label and a number at the right.
Item {
    id: root
    property var icon: []
    property string label
    property int count
    property color tint

    implicitHeight: 14

    LucideIcon {
        id: glyph
        anchors.verticalCenter: parent.verticalCenter
        width: 12; height: 12; size: 12; weight: 1.9
        paths: root.icon
        color: root.tint
    }
    HalynText {
        anchors.left: glyph.right
        anchors.leftMargin: 7
        anchors.right: number.left
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        pixelSize: 10.5
        color: DS.textSecondary
        elide: Text.ElideRight
    }
    HalynText {
        id: number
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: Number(root.count).toLocaleString(Qt.locale(), "f", 0)
        pixelSize: 10.5
        font.weight: Font.DemiBold
        color: DS.textSecondary
    }
}
