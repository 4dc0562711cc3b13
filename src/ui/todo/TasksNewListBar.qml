import QtQuick
import Halyn
import Halyn.Ui

// The new-list bar, in the add bar's place while a list is being named: the name field (focused
// once the bar shows), Create and Cancel. Flashes red like the add bar when the store refused
// the list. What it shows and does is TasksNewListState's.
Item {
    id: root
    objectName: "newListBar"
    required property TasksNewListState newList
    // The add bar's, whose failure flash this bar shows in its place.
    required property TasksAddBarState bar
    height: 30
    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.07)
        border.width: 1
        border.color: root.bar.addFailed ? Qt.rgba(DS.recordingRed.r, DS.recordingRed.g, DS.recordingRed.b, 0.7)
                                         : "transparent"
    }
    Row {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 7
        LucideIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 11; height: 11; size: 11; weight: 1.9
            paths: Lucide.plus
            color: DS.batteryGreen
        }
        HalynTextField {
            id: listField
            objectName: "listField"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 11 - createButton.width - 26 - 21
            placeholderText: qsTr("New list name\u2026")
            placeholderTextColor: DS.textTertiary
            text: root.newList.newListName
            color: DS.textPrimary
            font.family: DS.fontFamily
            font.pointSize: DS.pt(11.5)
            onTextEdited: root.newList.newListName = text
            onAccepted: root.newList.commitNewList()
            onActiveFocusChanged: root.newList.listFieldFocused = activeFocus
            Connections {
                target: root.newList
                function onListFieldFocusedChanged() {
                    if (root.newList.listFieldFocused && !listField.activeFocus)
                        listField.forceActiveFocus()
                }
            }
        }
        TasksTextButton {
            id: createButton
            anchors.verticalCenter: parent.verticalCenter
            label: qsTr("Create")
            enabled: root.newList.createEnabled
            tint: root.newList.createEnabled ? DS.batteryGreen : DS.textTertiary
            onClicked: root.newList.commitNewList()
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 26
            height: 26
            LucideIcon {
                anchors.centerIn: parent
                width: 10; height: 10; size: 10; weight: 2
                paths: Lucide.x
                color: DS.textTertiary
            }
            HoverRegion { id: cancelHover; anchors.fill: parent }
            ToolTipText { shown: cancelHover.hovered; text: qsTr("Cancel") }
            MouseArea { anchors.fill: parent; onClicked: root.newList.cancelNewList() }
        }
    }
}
