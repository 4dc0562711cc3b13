pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The Files hub's clipboard history: a search field and the Clear pill above the entries,
// newest first. Everything shown comes from the history; only the search text is the view's.
Item {
    id: root
    objectName: "clipboardView"
    property alias filter: list.query

    ClipboardFilterModel {
        id: list
        sourceModel: ClipboardManager.items
    }

    Column {
        anchors.fill: parent
        spacing: 7

        Row {
            id: header
            width: parent.width
            height: 30
            spacing: 8

            Rectangle {
                id: search
                width: Math.min(200, header.width - (clear.visible ? clear.width + header.spacing : 0))
                height: 30
                radius: height / 2
                color: DS.fill

                LucideIcon {
                    id: glass
                    anchors.left: parent.left
                    anchors.leftMargin: 9
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10
                    height: 10
                    paths: Lucide.search
                    size: 10
                    weight: 1.9
                    color: DS.textTertiary
                }
                HalynTextField {
                    id: field
                    placeholderText: qsTr("Search")
                    anchors.left: glass.right
                    anchors.leftMargin: 5
                    anchors.right: parent.right
                    anchors.rightMargin: 9
                    anchors.verticalCenter: parent.verticalCenter
                    text: list.query
                    onTextEdited: list.query = text
                    font.pointSize: DS.pt(11.5)
                    clip: true
                }
            }
            Item {
                width: Math.max(0, header.width - search.width - (clear.visible ? clear.width + 2 * header.spacing : header.spacing))
                height: 1
            }
            ConfirmPill {
                id: clear
                objectName: "clearHistory"
                anchors.verticalCenter: parent.verticalCenter
                visible: !list.historyEmpty
                title: qsTr("Clear")
                confirmTitle: qsTr("Clear all?")
                onConfirmed: {
                    ClipboardManager.clearAll()
                    list.query = ""
                }
            }
        }

        Item {
            width: parent.width
            height: parent.height - header.height - parent.spacing

            Column {
                anchors.centerIn: parent
                visible: list.count === 0
                spacing: 6
                LucideIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 24
                    height: 24
                    paths: Lucide.clip
                    size: 24
                    weight: 1.5
                    color: DS.textTertiary
                }
                HalynText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: list.emptyTitle
                    pixelSize: 12.5
                    font.weight: Font.DemiBold
                    color: DS.textSecondary
                }
                HalynText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, 300)
                    text: list.emptySubtitle
                    pixelSize: 10.5
                    color: DS.textTertiary
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                }
            }

            Flickable {
                anchors.fill: parent
                visible: list.count > 0
                clip: true
                contentWidth: width
                contentHeight: rows.height + 4
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: rows
                    width: parent.width
                    spacing: 2
                    Repeater {
                        model: list
                        ClipboardRow {
                            width: rows.width
                        }
                    }
                }
            }
        }
    }
}
