import QtQuick
import Halyn
import Halyn.Ui

// One translation engine to choose: a capsule, tinted while selected.
Item {
    id: root
    property string title
    property bool selected: false
    signal clicked()
    readonly property color accent: DS.Accent.translation

    implicitWidth: label.implicitWidth + 24
    implicitHeight: 28

    RoundedSurface {
        anchors.fill: parent
        radius: height / 2
        color: root.selected ? Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.16) : Qt.rgba(1, 1, 1, 0.07)
        rimColor: root.selected ? Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.35) : "transparent"
        rimBottomColor: root.selected ? Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.35) : "transparent"
        rimWidth: 1
    }
    HalynText {
        id: label
        anchors.centerIn: parent
        text: root.title
        pixelSize: 11
        font.weight: Font.DemiBold
        color: root.selected ? root.accent : DS.textSecondary
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
