pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The card below the add bar, made only while it shows, one page at a time: the list and due
// chips, the custom due page or the delete confirmation. It scrolls where the room below the
// add bar is shorter than it (the custom due page with its month grid). Which page shows is
// TasksCardState's; the chips are the add bar's, whose choice they set.
Flickable {
    id: root
    objectName: "cardScroller"
    required property TasksCardState cards
    required property TasksAddBarState bar
    required property TasksNewListState newList
    required property color accent

    visible: root.cards.card !== TasksCardState.Hidden
    contentWidth: width
    contentHeight: cardHolder.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    component Chip: Item {
        id: chip
        property string label
        property bool selected: false
        property bool showsDot: false
        property color dotColor: DS.textTertiary
        property string help
        signal clicked()
        signal menuRequested()
        implicitWidth: chipRow.implicitWidth + 18
        implicitHeight: 22
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: chip.selected ? Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.16) : Qt.rgba(1, 1, 1, 0.06)
            border.width: chip.selected ? 1 : 0
            border.color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.35)
        }
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 5
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                visible: chip.showsDot
                width: 6
                height: 6
                radius: 3
                color: chip.dotColor
            }
            HalynText {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.label
                textFormat: Text.PlainText
                pixelSize: 10
                font.weight: Font.DemiBold
                color: chip.selected ? root.accent : DS.textSecondary
            }
        }
        HoverRegion { id: chipHover; anchors.fill: parent }
        ToolTipText { shown: chipHover.hovered; text: chip.help }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onClicked: (mouse) => {
                if (mouse.button === Qt.RightButton)
                    chip.menuRequested()
                else
                    chip.clicked()
            }
        }
    }

    component RowLabel: HalynText {
        pixelSize: 8.5
        font.weight: Font.DemiBold
        font.letterSpacing: 0.5
        color: DS.textTertiary
    }

    // Escape steps back through the card's pages and then closes it; the panel stays open.
    EscapeTaker {
        item: root
        active: root.cards.card !== TasksCardState.Hidden
        onEscaped: root.cards.back()
    }

    PanelMenu {
        id: listMenu
        objectName: "listMenu"
        property string listTitle
        rows: [{objectName: "deleteListItem", text: qsTr("Delete \u201C%1\u201D\u2026").arg(listMenu.listTitle)}]
        onPicked: root.cards.askDeleteList(listMenu.listTitle)
    }

    Column {
        id: cardHolder
        width: root.width
        Repeater {
            model: root.cards.card !== TasksCardState.Hidden ? 1 : 0
            DepthCard {
                id: card
                objectName: "detailsCard"
                readonly property int which: root.cards.card
                width: parent.width
                height: cardColumn.implicitHeight + 18

                Item {
                    anchors.fill: parent
                    Column {
                        id: cardColumn
                        x: 10
                        y: 9
                        width: parent.width - 20
                        spacing: 7

                        // The delete confirmation.
                        Row {
                            visible: card.which === TasksCardState.DeleteConfirm
                            width: parent.width
                            height: 30
                            spacing: 8
                            LucideIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 12; height: 12; size: 12; weight: 2
                                paths: Lucide.trash
                                color: DS.recordingRed
                            }
                            HalynText {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 12 - cancelDelete.width - confirmDelete.width - 3 * 8 - 6
                                text: root.cards.deleteConfirmText
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                pixelSize: 11
                                font.weight: Font.DemiBold
                                color: DS.textPrimary
                            }
                            TasksTextButton {
                                id: cancelDelete
                                anchors.verticalCenter: parent.verticalCenter
                                label: qsTr("Cancel")
                                pixelSize: 10.5
                                padding: 11
                                buttonHeight: 26
                                fill: Qt.rgba(1, 1, 1, 0.07)
                                onClicked: root.cards.cancelDeleteList()
                            }
                            TasksTextButton {
                                id: confirmDelete
                                objectName: "confirmDelete"
                                anchors.verticalCenter: parent.verticalCenter
                                label: qsTr("Delete")
                                pixelSize: 10.5
                                padding: 12
                                buttonHeight: 26
                                tint: "white"
                                fill: DS.recordingRed
                                onClicked: root.cards.confirmDeleteList()
                            }
                        }

                        // The custom due page (its month grid made only for it): the time and
                        // Set beside the grid, so the page stays about as short as the grid.
                        Repeater {
                            model: card.which === TasksCardState.CustomDue ? 1 : 0
                            Row {
                                width: parent.width
                                spacing: 12
                                Column {
                                    width: parent.width - dueGrid.width - parent.spacing
                                    topPadding: 6
                                    spacing: 10
                                    Row {
                                        spacing: 8
                                        RowLabel {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: qsTr("DUE")
                                        }
                                        HalynTimeField {
                                            anchors.verticalCenter: parent.verticalCenter
                                            date: root.cards.customDueDraft
                                            onEdited: (date) => root.cards.customDueDraft = date
                                        }
                                    }
                                    TasksTextButton {
                                        objectName: "setDueButton"
                                        label: qsTr("Set")
                                        pixelSize: 10.5
                                        padding: 12
                                        buttonHeight: 26
                                        tint: root.accent
                                        fill: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.16)
                                        onClicked: root.cards.setCustomDue()
                                    }
                                }
                                MiniMonthGrid {
                                    id: dueGrid
                                    width: Math.min(320, parent.width * 0.62)
                                    selection: root.cards.customDueDraft
                                    lowerBound: root.cards.customDueEarliest
                                    accent: root.accent
                                    closable: true
                                    onPicked: (selection) => root.cards.customDueDraft = selection
                                    onCloseRequested: root.cards.closeCustomDue()
                                }
                            }
                        }

                        // The list and due rows.
                        Row {
                            visible: card.which === TasksCardState.Rows
                            width: parent.width
                            height: 22
                            spacing: 5
                            RowLabel {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 30
                                text: qsTr("LIST")
                            }
                            Flickable {
                                width: parent.width - 35
                                height: parent.height
                                contentWidth: listChips.implicitWidth
                                flickableDirection: Flickable.HorizontalFlick
                                clip: true
                                Row {
                                    id: listChips
                                    spacing: 5
                                    Repeater {
                                        model: root.bar.listChips
                                        delegate: Chip {
                                            required property var modelData
                                            objectName: "listChip:" + modelData.label
                                            label: modelData.label
                                            selected: modelData.selected
                                            showsDot: true
                                            dotColor: modelData.color
                                            help: modelData.toolTip
                                            onClicked: root.bar.selectList(modelData.title, modelData.inbox)
                                            onMenuRequested: {
                                                if (!modelData.deletable)
                                                    return
                                                listMenu.listTitle = modelData.title
                                                listMenu.popup()
                                            }
                                        }
                                    }
                                    Item {
                                        objectName: "newListButton"
                                        width: newRow.implicitWidth + 18
                                        height: 22
                                        Rectangle {
                                            anchors.fill: parent
                                            radius: height / 2
                                            color: "transparent"
                                            border.width: 1
                                            border.color: Qt.rgba(1, 1, 1, 0.18)
                                        }
                                        Row {
                                            id: newRow
                                            anchors.centerIn: parent
                                            spacing: 3
                                            LucideIcon {
                                                anchors.verticalCenter: parent.verticalCenter
                                                width: 8; height: 8; size: 8; weight: 2.6
                                                paths: Lucide.plus
                                                color: DS.textSecondary
                                            }
                                            HalynText {
                                                anchors.verticalCenter: parent.verticalCenter
                                                text: qsTr("New")
                                                pixelSize: 10
                                                font.weight: Font.DemiBold
                                                color: DS.textSecondary
                                            }
                                        }
                                        HoverRegion { id: newHover; anchors.fill: parent }
                                        ToolTipText { shown: newHover.hovered; text: qsTr("Create a new Reminders list") }
                                        MouseArea { anchors.fill: parent; onClicked: root.newList.startNewList() }
                                    }
                                }
                            }
                        }
                        Row {
                            visible: card.which === TasksCardState.Rows
                            width: parent.width
                            height: 22
                            spacing: 5
                            RowLabel {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 30
                                text: qsTr("DUE")
                            }
                            Repeater {
                                model: root.bar.dueChips
                                delegate: Chip {
                                    required property var modelData
                                    objectName: "dueChip:" + modelData.choice
                                    label: modelData.label
                                    selected: modelData.selected
                                    help: modelData.toolTip
                                    onClicked: root.bar.chooseDue(modelData.choice)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // Shown while the card is cut, so a cut card reads as one that scrolls.
    FlickIndicator {
        flickable: root
        active: root.movingVertically || root.contentHeight > root.height
    }
}
