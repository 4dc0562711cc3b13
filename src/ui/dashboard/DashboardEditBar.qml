import QtQuick
import Halyn
import Halyn.Ui

// The row above the board: in edit mode the two-click "Reset", then "Customize" / "Done".
Item {
    id: bar
    required property DashboardViewModel board

    implicitHeight: 24

    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6

        ConfirmPill {
            objectName: "resetPill"
            visible: bar.board.editing
            anchors.verticalCenter: parent.verticalCenter
            title: qsTr("Reset")
            confirmTitle: qsTr("Reset board?")
            onConfirmed: bar.board.reset()
        }

        Item {
            id: editButton
            objectName: "editButton"
            readonly property color tint: bar.board.editing ? DS.batteryGreen : DS.Accent.glances
            anchors.verticalCenter: parent.verticalCenter
            width: label.implicitWidth + 20
            height: 24

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(editButton.tint.r, editButton.tint.g, editButton.tint.b, 0.16)
            }
            Row {
                id: label
                anchors.centerIn: parent
                spacing: 4
                LucideIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10
                    height: 10
                    paths: bar.board.editing ? Lucide.check : Lucide.sliders
                    size: 10
                    weight: 2
                    color: editButton.tint
                }
                HalynText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: bar.board.editing ? qsTr("Done") : qsTr("Customize")
                    pixelSize: 10.5
                    font.weight: Font.DemiBold
                    color: editButton.tint
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: bar.board.toggleEditing()
            }
        }
    }
}
