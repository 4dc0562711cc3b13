pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The floating language list: a search field (focused as the card opens), the "Auto" row on
// the source side, the languages found, or "No match". A row reports its name; the editor
// applies it and closes the card. Return reports the highlighted first match; Escape closes.
SearchPickerCard {
    id: card
    objectName: "languagePicker"
    property bool includeAuto: false
    property string current
    signal picked(string name)
    placeholder: qsTr("Search language…")
    searchName: "languageSearch"
    onAccepted: {
        const name = picker.returnPick()
        if (name !== "")
            card.picked(name)
    }

    LanguagePicker {
        id: picker
        includeAuto: card.includeAuto
        current: card.current
        query: card.query
    }

    ListView {
        id: rows
        objectName: "languageRows"
        x: 13
        y: card.listTop
        width: parent.width - 26
        height: Math.min(196, parent.height - y - 13)
        clip: true
        spacing: 2
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 0
        model: picker.rows
        delegate: Item {
            id: row
            required property string name
            required property string detail
            required property bool selected
            required property bool primed
            objectName: "languageRow:" + name
            width: rows.width
            height: 32
            Rectangle {
                anchors.fill: parent
                radius: 7
                color: row.selected ? Qt.rgba(DS.Accent.translation.r, DS.Accent.translation.g, DS.Accent.translation.b, 0.14)
                     : row.primed ? Qt.rgba(1, 1, 1, 0.07)
                     : "transparent"
            }
            HalynText {
                anchors.left: parent.left
                anchors.leftMargin: 11
                anchors.right: mark.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                text: row.name
                pixelSize: 13
                font.weight: row.selected ? Font.DemiBold : Font.Normal
                elide: Text.ElideRight
            }
            Item {
                id: mark
                anchors.right: parent.right
                anchors.rightMargin: 11
                anchors.verticalCenter: parent.verticalCenter
                width: row.selected ? 12 : code.implicitWidth
                height: 12
                LucideIcon {
                    anchors.fill: parent
                    visible: row.selected
                    size: 12
                    weight: 2.5
                    paths: Lucide.check
                    color: DS.Accent.translation
                }
                HalynText {
                    id: code
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !row.selected
                    text: row.detail
                    pixelSize: 10
                    font.family: "monospace"
                    color: DS.textTertiary
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: card.picked(row.name)
            }
        }
        HalynText {
            objectName: "noMatch"
            visible: picker.noMatch
            anchors.horizontalCenter: parent.horizontalCenter
            y: 10
            text: qsTr("No match")
            pixelSize: 11
            color: DS.textTertiary
        }
    }
}
