import QtQuick
import Halyn.Ui

// One setting row: the label at the left, the row's control (its child) at the right, on the
// resting card. `line` replaces the subtitle when set (the snapping row's second line).
DepthCard {
    id: root
    property string title
    property string subtitle
    default property alias control: controlHolder.data
    property alias line: lineHolder.data
    property bool lineShown: false

    implicitHeight: Math.max(30, Math.max(label.implicitHeight, controlHolder.implicitHeight) + 8)

    Item {
        anchors.fill: parent
        SettingsLabel {
            id: label
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.right: controlHolder.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            title: root.title
            subtitle: root.lineShown ? " " : root.subtitle
        }
        Item {
            id: lineHolder
            visible: root.lineShown
            x: 10
            y: label.y + label.height - height
            width: childrenRect.width
            height: childrenRect.height
        }
        Item {
            id: controlHolder
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
            width: implicitWidth
            height: implicitHeight
        }
    }
}
