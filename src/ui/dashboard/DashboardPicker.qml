pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// In place of the row: "Back", "ADD WIDGET", then one option per kind the board lacks (or,
// with a full row, the one line that says so).
Item {
    id: picker
    objectName: "addPicker"
    required property DashboardViewModel board

    Row {
        id: header
        anchors.left: parent.left
        anchors.top: parent.top
        height: 24
        spacing: 6

        Item {
            id: back
            objectName: "backButton"
            width: backLabel.implicitWidth + 18
            height: 24
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.07)
            }
            Row {
                id: backLabel
                anchors.centerIn: parent
                spacing: 4
                LucideIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 9
                    height: 9
                    paths: Lucide.chevL
                    size: 9
                    weight: 3
                    color: DS.textSecondary
                }
                HalynText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Back")
                    pixelSize: 10.5
                    font.weight: Font.DemiBold
                    color: DS.textSecondary
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: picker.board.closePicker()
            }
        }
        HalynText {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("ADD WIDGET")
            pixelSize: 9
            font.weight: Font.DemiBold
            font.letterSpacing: 0.5
            color: DS.textTertiary
        }
    }

    HalynText {
        objectName: "pickerMessage"
        visible: picker.board.pickerMessage !== ""
        anchors.top: header.bottom
        anchors.topMargin: 8 + 16
        anchors.left: parent.left
        anchors.right: parent.right
        horizontalAlignment: Text.AlignHCenter
        text: picker.board.pickerMessage
        pixelSize: 11
        color: DS.textTertiary
    }

    Flickable {
        id: scroller
        visible: picker.board.pickerMessage === ""
        anchors.top: header.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: grid.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Grid {
            id: grid
            readonly property int cellsAcross: Math.max(1, Math.floor((scroller.width + 8) / (132 + 8)))
            readonly property real cellWidth: (scroller.width - (cellsAcross - 1) * 8) / cellsAcross
            width: scroller.width
            columns: cellsAcross
            spacing: 8

            // No option exists while the picker is hidden.
            Repeater {
                model: picker.visible ? picker.board.options : null
                delegate: Item {
                    id: option
                    required property string kind
                    required property string title
                    required property var glyph
                    objectName: "option_" + kind
                    width: grid.cellWidth
                    height: 38

                    Rectangle {
                        anchors.fill: parent
                        radius: 11
                        color: Qt.rgba(1, 1, 1, 0.06)
                    }
                    LucideIcon {
                        id: glyphIcon
                        anchors.left: parent.left
                        anchors.leftMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 13
                        height: 13
                        paths: option.glyph
                        size: 13
                        weight: 1.9
                        color: DS.Accent.glances
                    }
                    HalynText {
                        anchors.left: glyphIcon.right
                        anchors.leftMargin: 7
                        anchors.right: plus.left
                        anchors.rightMargin: 7
                        anchors.verticalCenter: parent.verticalCenter
                        text: option.title
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        pixelSize: 11.5
                        font.weight: Font.Medium
                        color: DS.textPrimary
                    }
                    LucideIcon {
                        id: plus
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: 11
                        height: 11
                        paths: Lucide.plus
                        size: 11
                        weight: 2.2
                        color: DS.textTertiary
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: picker.board.add(option.kind)
                    }
                }
            }
        }
    }
}
