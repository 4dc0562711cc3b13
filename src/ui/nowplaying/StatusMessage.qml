import QtQuick
import Halyn
import Halyn.Ui

// A centred line for a pane with nothing to list: a small turning arc while something loads,
// else an icon, and the text below it.
Item {
    id: root
    property string text
    property bool busy: false
    property var icon: []

    Column {
        anchors.centerIn: parent
        width: parent.width
        spacing: 8
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 22
            height: 22
            LucideIcon {
                id: spinner
                visible: root.busy
                anchors.centerIn: parent
                width: 14; height: 14; size: 14; weight: 1.8
                paths: ["M21 12a9 9 0 1 1-6.219-8.56"]
                color: DS.textTertiary
                RotationAnimator on rotation {
                    from: 0; to: 360; duration: 900
                    loops: Animation.Infinite
                    running: spinner.visible && !DS.reduceMotion
                }
            }
            LucideIcon {
                visible: !root.busy
                anchors.centerIn: parent
                width: 22; height: 22; size: 22; weight: 1.6
                paths: root.icon
                color: DS.textTertiary
            }
        }
        HalynText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.text
            pixelSize: 11.5
            font.weight: Font.Medium
            color: DS.textTertiary
        }
    }
}
