import QtQuick
import Halyn
import Halyn.Ui

// A floating card that searches a list: its shadow, the popover body, a search field with a
// placeholder and a close button. The list under the field is the user's own child (laid out
// from `listTop`, inside the body), since what a row shows and does differs per picker.
// Return in the field is `accepted()`; Escape, wherever the focus is, closes the card
// (`closeClicked()`) while it is `open`, never the panel under it.
Item {
    id: card
    property string placeholder
    // The field's object name, which tests and the gallery find it by.
    property string searchName
    property alias query: field.text
    readonly property real listTop: searchBar.y + searchBar.height + 9
    default property alias content: body.data
    // False while it fades out after closing: an Escape then is the panel's again.
    property bool open: true
    signal closeClicked()
    signal accepted()
    function focusSearch() { field.forceActiveFocus() }

    EscapeTaker {
        item: card
        active: card.open && card.visible
        onEscaped: card.closeClicked()
    }

    SoftShadow {
        anchors.fill: body
        anchors.margins: -padding
        radius: 16
        blur: 18
        offsetY: 8
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    Rectangle {
        id: body
        anchors.fill: parent
        radius: 16
        color: DS.Depth.popover
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)

        Item {
            id: searchBar
            x: 13
            y: 13
            width: parent.width - 26
            height: 30
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: DS.fill
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.1)
            }
            LucideIcon {
                id: glass
                anchors.left: parent.left
                anchors.leftMargin: 11
                anchors.verticalCenter: parent.verticalCenter
                width: 12; height: 12; size: 12; weight: 2
                paths: Lucide.search
                color: DS.textTertiary
            }
            HalynTextField {
                id: field
                objectName: card.searchName
                placeholderText: card.placeholder
                anchors.left: glass.right
                anchors.leftMargin: 7
                anchors.right: close.left
                anchors.rightMargin: 7
                anchors.verticalCenter: parent.verticalCenter
                font.pointSize: DS.pt(12.5)
                clip: true
                focus: true
                onAccepted: card.accepted()
            }
            Item {
                id: close
                objectName: "closePicker"
                anchors.right: parent.right
                anchors.rightMargin: 11 - 7.5
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 26
                LucideIcon {
                    anchors.centerIn: parent
                    width: 11; height: 11; size: 11; weight: 2
                    paths: Lucide.x
                    color: DS.textTertiary
                }
                HoverRegion { id: closeHover; anchors.fill: parent }
                MouseArea {
                    anchors.fill: parent
                    onClicked: card.closeClicked()
                }
                ToolTipText { shown: closeHover.hovered; text: qsTr("Close") }
            }
        }
    }
}
