pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The floating card that adds zones to the world clocks: a search field (focused as the card
// opens) over the matching zones not yet listed. A click on a zone adds it and leaves the card
// open with its query, so several can be added in a row; Return adds the first and closes it,
// Escape closes it.
Item {
    id: card
    objectName: "timeZonePicker"
    required property color accent
    signal closeClicked()

    TimeZonePicker {
        id: picker
        query: field.text
        onDone: card.closeClicked()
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
                width: 12
                height: 12
                paths: Lucide.search
                size: 12
                weight: 2
                color: DS.textTertiary
            }
            TextInput {
                id: field
                objectName: "zoneSearch"
                anchors.left: glass.right
                anchors.leftMargin: 7
                anchors.right: close.left
                anchors.rightMargin: 7
                anchors.verticalCenter: parent.verticalCenter
                color: DS.textPrimary
                selectionColor: Qt.rgba(1, 1, 1, 0.25)
                font.family: DS.fontFamily
                font.pointSize: DS.pt(12.5)
                clip: true
                focus: true
                Component.onCompleted: forceActiveFocus()
                onAccepted: picker.addFirst()
                // Escape closes the card first, not the panel under it.
                Keys.onEscapePressed: card.closeClicked()
                HalynText {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: field.text.length === 0
                    text: qsTr("Search city or region…")
                    pixelSize: 12.5
                    color: DS.textTertiary
                }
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
                    width: 11
                    height: 11
                    paths: Lucide.x
                    size: 11
                    weight: 2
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

        ListView {
            id: results
            objectName: "zoneResults"
            x: 13
            y: searchBar.y + searchBar.height + 9
            width: parent.width - 26
            height: parent.height - y - 13
            clip: true
            spacing: 2
            boundsBehavior: Flickable.StopAtBounds
            // Rows beyond the view would be made asynchronously, and a query that drops them
            // while they are made makes Qt warn: only the rows in view exist.
            cacheBuffer: 0
            model: picker.results
            delegate: TimeZoneRow {
                width: results.width
                accent: card.accent
                onAddClicked: picker.add(zoneId)
            }
            HalynText {
                objectName: "noMatch"
                visible: results.count === 0
                anchors.horizontalCenter: parent.horizontalCenter
                y: 12
                text: qsTr("No match")
                pixelSize: 11
                color: DS.textTertiary
            }
        }
    }
}
