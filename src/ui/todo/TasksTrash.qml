pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The trash below the list or the all-clear state: its toggle with the count, Empty while it is
// open, what the last Restore left, and a row per record with Restore and Delete forever. What it
// shows and does is TasksTrashState's.
Column {
    id: root
    objectName: "trashSection"
    required property TasksTrashState trash
    spacing: 4
    topPadding: 4
    Row {
        width: parent.width
        height: 24
        spacing: 6
        Item {
            objectName: "trashToggle"
            width: parent.width - (emptyPill.visible ? emptyPill.width + 6 : 0)
            height: 24
            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                LucideIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10; height: 10; size: 10; weight: 1.9
                    paths: Lucide.trash
                    color: DS.textTertiary
                }
                HalynText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("TRASH")
                    pixelSize: 9
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.4
                    color: DS.textTertiary
                }
                HalynText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.trash.trashCount
                    pixelSize: 9
                    font.weight: Font.DemiBold
                    color: DS.textTertiary
                }
                LucideIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 9; height: 9; size: 9; weight: 2
                    paths: Lucide.chevD
                    color: DS.textTertiary
                    rotation: root.trash.showTrash ? 0 : -90
                    Behavior on rotation { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
                }
            }
            MouseArea { anchors.fill: parent; onClicked: root.trash.toggleTrash() }
        }
        ConfirmPill {
            id: emptyPill
            anchors.verticalCenter: parent.verticalCenter
            visible: root.trash.showTrash
            title: qsTr("Empty")
            confirmTitle: qsTr("Empty trash?")
            onConfirmed: root.trash.emptyTrash()
        }
    }
    // What the last Restore did instead of writing a second copy.
    HalynText {
        objectName: "trashNote"
        width: parent.width
        visible: text.length > 0
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: root.trash.note
        pixelSize: 10
        color: DS.textTertiary
    }
    Repeater {
        model: root.trash.showTrash ? root.trash.trashItems : null
        delegate: Item {
            id: trashRow
            required property string recordId
            required property string title
            objectName: "trashRow:" + title
            width: parent ? parent.width : 0
            height: 34
            Rectangle { anchors.fill: parent; radius: 7; color: Qt.rgba(1, 1, 1, 0.03) }
            Row {
                anchors.fill: parent
                anchors.leftMargin: 9
                anchors.rightMargin: 9
                spacing: 8
                HalynText {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - restoreButton.width - forever.width - 16
                    text: trashRow.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    pixelSize: 11
                    color: DS.textSecondary
                    font.strikeout: true
                }
                TasksTextButton {
                    id: restoreButton
                    objectName: "restoreButton"
                    anchors.verticalCenter: parent.verticalCenter
                    label: qsTr("Restore")
                    pixelSize: 9.5
                    padding: 8
                    buttonHeight: 24
                    tint: DS.batteryGreen
                    fill: Qt.rgba(DS.batteryGreen.r, DS.batteryGreen.g, DS.batteryGreen.b, 0.1)
                    help: qsTr("Put the task back")
                    onClicked: root.trash.click(trashRow.recordId, TasksTrashState.Restore)
                }
                DestructiveIconButton {
                    id: forever
                    anchors.verticalCenter: parent.verticalCenter
                    icon: Lucide.x
                    size: 26
                    help: qsTr("Delete forever")
                    onClicked: root.trash.click(trashRow.recordId, TasksTrashState.DeleteForever)
                }
            }
        }
    }
}
