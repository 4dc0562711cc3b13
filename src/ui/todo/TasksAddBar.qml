import QtQuick
import Halyn
import Halyn.Ui

// The add bar: the task field, the details button that opens the card with the list and due
// chips (showing what the next task takes) and Add while something is typed. Flashes red when
// the store refused a change. What it shows and does is TasksAddBarState's.
Item {
    id: root
    objectName: "addBar"
    required property TasksAddBarState bar
    height: 30
    enabled: root.bar.barEnabled
    opacity: enabled ? 1 : 0.5
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.07)
        border.width: 1
        border.color: root.bar.addFailed ? Qt.rgba(DS.recordingRed.r, DS.recordingRed.g, DS.recordingRed.b, 0.7)
                                         : "transparent"
        Behavior on border.color { ColorAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
    Row {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 7
        LucideIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 11; height: 11; size: 11; weight: 1.9
            paths: Lucide.checklist
            color: DS.textTertiary
        }
        HalynTextField {
            id: taskField
            objectName: "taskField"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 11 - detailsButton.width - (addButton.visible ? addButton.width + 7 : 0) - 21
            placeholderText: qsTr("Add a task\u2026")
            placeholderTextColor: DS.textTertiary
            text: root.bar.draft
            color: DS.textPrimary
            font.family: DS.fontFamily
            font.pointSize: DS.pt(11.5)
            onTextEdited: root.bar.draft = text
            onAccepted: root.bar.commit()
        }
        Item {
            id: detailsButton
            objectName: "detailsButton"
            anchors.verticalCenter: parent.verticalCenter
            width: detailsRow.implicitWidth + 16
            height: 22
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(1, 1, 1, root.bar.pickingDetails ? 0.12 : 0.06)
            }
            Row {
                id: detailsRow
                anchors.centerIn: parent
                spacing: 5
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6; height: 6; radius: 3
                    color: root.bar.detailsDotColor
                }
                HalynText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.bar.detailsSummary
                    textFormat: Text.PlainText
                    pixelSize: 9.5
                    font.weight: Font.DemiBold
                    color: root.bar.pickingDetails ? DS.textPrimary : DS.textSecondary
                }
                LucideIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 7; height: 7; size: 7; weight: 2.4
                    paths: Lucide.chevD
                    color: DS.textTertiary
                    rotation: root.bar.pickingDetails ? 180 : 0
                    Behavior on rotation { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
                }
            }
            HoverRegion { id: detailsHover; anchors.fill: parent }
            ToolTipText { shown: detailsHover.hovered; text: qsTr("Choose list and due date") }
            MouseArea { anchors.fill: parent; onClicked: root.bar.toggleDetails() }
        }
        TasksTextButton {
            id: addButton
            objectName: "addButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.bar.draft.length > 0
            label: qsTr("Add")
            tint: DS.batteryGreen
            onClicked: root.bar.commit()
        }
    }
}
