pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The floating card that adds zones to the world clocks: a search field (focused as the card
// opens) over the matching zones not yet listed, or what the picker says instead ("No match",
// "Already in your clocks"). A click on a zone adds it and leaves the card open with its query,
// so several can be added in a row; Return adds the first and closes it, Escape closes it.
SearchPickerCard {
    id: card
    objectName: "timeZonePicker"
    required property color accent
    placeholder: qsTr("Search city or region…")
    searchName: "zoneSearch"
    Component.onCompleted: focusSearch()
    onAccepted: picker.addFirst()

    TimeZonePicker {
        id: picker
        query: card.query
        onDone: card.closeClicked()
    }

    ListView {
        id: results
        objectName: "zoneResults"
        x: 13
        y: card.listTop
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
            visible: picker.emptyNote !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            y: 12
            text: picker.emptyNote
            pixelSize: 11
            color: DS.textTertiary
        }
    }
}
