pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The floating language list: a search field (focused as the card opens), the "Auto" row on
// the source side, the languages found, or "No match". A row reports its name; the editor
// applies it and closes the card.
Item {
    id: card
    objectName: "languagePicker"
    property bool includeAuto: false
    property string current
    property alias query: field.text
    signal picked(string name)
    signal closeClicked()
    function focusSearch() { field.forceActiveFocus() }

    LanguagePicker {
        id: picker
        includeAuto: card.includeAuto
        current: card.current
        query: field.text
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
        color: Qt.rgba(0.07, 0.08, 0.10, 1)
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
            TextInput {
                id: field
                objectName: "languageSearch"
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
                HalynText {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: field.text.length === 0
                    text: qsTr("Search language…")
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

        ListView {
            id: rows
            objectName: "languageRows"
            x: 13
            y: searchBar.y + searchBar.height + 9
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
                width: rows.width
                height: 32
                Rectangle {
                    anchors.fill: parent
                    radius: 7
                    color: row.selected ? Qt.rgba(DS.Accent.translation.r, DS.Accent.translation.g, DS.Accent.translation.b, 0.14)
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
}
