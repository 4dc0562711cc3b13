pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The Plan hub's tasks: the add bar (or the new-list bar), the details card with the list and
// due rows, the custom due page or the delete confirmation, and the task list, the access
// state or the all-clear state. What shows and what a control does is TasksSegmentState's.
Item {
    id: root
    objectName: "tasksSegment"
    readonly property TasksSegmentState segment: TasksSegmentState {
        store: RemindersStore
    }

    readonly property color accent: DS.Accent.developer

    Component.onCompleted: segment.start()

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

    component TextButton: Item {
        id: textButton
        property string label
        property real pixelSize: 10
        property color tint: DS.textSecondary
        property color fill: "transparent"
        property real padding: 0
        property real buttonHeight: 22
        property string help
        signal clicked()
        implicitWidth: buttonText.implicitWidth + 2 * padding
        implicitHeight: buttonHeight
        Rectangle { anchors.fill: parent; radius: height / 2; color: textButton.fill }
        HalynText {
            id: buttonText
            anchors.centerIn: parent
            text: textButton.label
            pixelSize: textButton.pixelSize
            font.weight: Font.DemiBold
            color: textButton.tint
        }
        HoverRegion { id: buttonHover; anchors.fill: parent }
        ToolTipText { shown: buttonHover.hovered; text: textButton.help }
        MouseArea { anchors.fill: parent; enabled: textButton.enabled; onClicked: textButton.clicked() }
    }

    component RowLabel: HalynText {
        pixelSize: 8.5
        font.weight: Font.DemiBold
        font.letterSpacing: 0.5
        color: DS.textTertiary
    }

    PanelMenu {
        id: listMenu
        objectName: "listMenu"
        property string listTitle
        rows: [{objectName: "deleteListItem", text: qsTr("Delete \u201C%1\u201D\u2026").arg(listMenu.listTitle)}]
        onPicked: root.segment.askDeleteList(listMenu.listTitle)
    }

    PanelMenu {
        id: groupMenu
        property string groupName
        rows: [{text: qsTr("Delete all in \u201C%1\u201D").arg(groupMenu.groupName)}]
        onPicked: root.segment.deleteAllIn(groupMenu.groupName)
    }

    // The rows' context menu, one for the whole list; a completed reminder keeps its place.
    PanelMenu {
        id: rowMenu
        objectName: "rowMenu"
        property string reminderId
        property bool completed
        readonly property var copyRow: ({objectName: "copyItem", text: qsTr("Copy"), action: "copy"})
        rows: rowMenu.completed ? [rowMenu.copyRow]
                                : [rowMenu.copyRow, {objectName: "moveToTopItem", text: qsTr("Move to top"), action: "moveToTop"}]
        onPicked: (index, row) => {
            if (row.action === "copy")
                root.segment.copyTitle(rowMenu.reminderId)
            else
                root.segment.moveToTop(rowMenu.reminderId)
        }
    }

    // Follows the pointer during a drag, so the other rows' drop areas see it come and go.
    Item {
        id: dragProxy
        objectName: "dragProxy"
        width: 1
        height: 1
        z: 10
        Drag.active: root.segment.draggingTaskID !== ""
        Drag.hotSpot: Qt.point(0, 0)
        Component.onCompleted: root.segment.dragSource = dragProxy
    }

    Column {
        id: layout
        anchors.fill: parent
        spacing: 7

        // The add bar.
        Item {
            id: addBar
            objectName: "addBar"
            visible: !root.segment.creatingList
            width: parent.width
            height: 30
            enabled: root.segment.barEnabled
            opacity: enabled ? 1 : 0.5
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.07)
                border.width: 1
                border.color: root.segment.addFailed ? Qt.rgba(DS.recordingRed.r, DS.recordingRed.g, DS.recordingRed.b, 0.7)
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
                    text: root.segment.draft
                    color: DS.textPrimary
                    font.family: DS.fontFamily
                    font.pointSize: DS.pt(11.5)
                    onTextEdited: root.segment.draft = text
                    onAccepted: root.segment.commit()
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
                        color: Qt.rgba(1, 1, 1, root.segment.pickingDetails ? 0.12 : 0.06)
                    }
                    Row {
                        id: detailsRow
                        anchors.centerIn: parent
                        spacing: 5
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 6; height: 6; radius: 3
                            color: root.segment.detailsDotColor
                        }
                        HalynText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.segment.detailsSummary
                            textFormat: Text.PlainText
                            pixelSize: 9.5
                            font.weight: Font.DemiBold
                            color: root.segment.pickingDetails ? DS.textPrimary : DS.textSecondary
                        }
                        LucideIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 7; height: 7; size: 7; weight: 2.4
                            paths: Lucide.chevD
                            color: DS.textTertiary
                            rotation: root.segment.pickingDetails ? 180 : 0
                            Behavior on rotation { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
                        }
                    }
                    HoverRegion { id: detailsHover; anchors.fill: parent }
                    ToolTipText { shown: detailsHover.hovered; text: qsTr("Choose list and due date") }
                    MouseArea { anchors.fill: parent; onClicked: root.segment.toggleDetails() }
                }
                TextButton {
                    id: addButton
                    objectName: "addButton"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.segment.draft.length > 0
                    label: qsTr("Add")
                    tint: DS.batteryGreen
                    onClicked: root.segment.commit()
                }
            }
        }

        // The new-list bar, in the add bar's place.
        Item {
            objectName: "newListBar"
            visible: root.segment.creatingList
            width: parent.width
            height: 30
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Qt.rgba(1, 1, 1, 0.07)
                border.width: 1
                border.color: root.segment.addFailed ? Qt.rgba(DS.recordingRed.r, DS.recordingRed.g, DS.recordingRed.b, 0.7)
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
                    text: root.segment.newListName
                    color: DS.textPrimary
                    font.family: DS.fontFamily
                    font.pointSize: DS.pt(11.5)
                    onTextEdited: root.segment.newListName = text
                    onAccepted: root.segment.commitNewList()
                    onActiveFocusChanged: root.segment.listFieldFocused = activeFocus
                    Connections {
                        target: root.segment
                        function onListFieldFocusedChanged() {
                            if (root.segment.listFieldFocused && !listField.activeFocus)
                                listField.forceActiveFocus()
                        }
                    }
                }
                TextButton {
                    id: createButton
                    anchors.verticalCenter: parent.verticalCenter
                    label: qsTr("Create")
                    enabled: root.segment.createEnabled
                    tint: root.segment.createEnabled ? DS.batteryGreen : DS.textTertiary
                    onClicked: root.segment.commitNewList()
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
                    MouseArea { anchors.fill: parent; onClicked: root.segment.cancelNewList() }
                }
            }
        }

        // The details card, made only while it shows. It scrolls where the room below the
        // add bar is shorter than it (the custom due page with its month grid).
        Flickable {
            id: cardScroller
            objectName: "cardScroller"
            visible: root.segment.card !== TasksSegmentState.Hidden
            width: parent.width
            height: Math.min(contentHeight, layout.height - y)
            contentWidth: width
            contentHeight: cardHolder.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: cardHolder
                width: cardScroller.width
                Repeater {
                    model: root.segment.card !== TasksSegmentState.Hidden ? 1 : 0
                    DepthCard {
                        id: card
                        objectName: "detailsCard"
                        readonly property int which: root.segment.card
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
                                    visible: card.which === TasksSegmentState.DeleteConfirm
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
                                        text: root.segment.deleteConfirmText
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        pixelSize: 11
                                        font.weight: Font.DemiBold
                                        color: DS.textPrimary
                                    }
                                    TextButton {
                                        id: cancelDelete
                                        anchors.verticalCenter: parent.verticalCenter
                                        label: qsTr("Cancel")
                                        pixelSize: 10.5
                                        padding: 11
                                        buttonHeight: 26
                                        fill: Qt.rgba(1, 1, 1, 0.07)
                                        onClicked: root.segment.cancelDeleteList()
                                    }
                                    TextButton {
                                        id: confirmDelete
                                        objectName: "confirmDelete"
                                        anchors.verticalCenter: parent.verticalCenter
                                        label: qsTr("Delete")
                                        pixelSize: 10.5
                                        padding: 12
                                        buttonHeight: 26
                                        tint: "white"
                                        fill: DS.recordingRed
                                        onClicked: root.segment.confirmDeleteList()
                                    }
                                }

                                // The custom due page (its month grid made only for it): the time and
                        // Set beside the grid, so the page stays about as short as the grid.
                        Repeater {
                            model: card.which === TasksSegmentState.CustomDue ? 1 : 0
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
                                            date: root.segment.customDueDraft
                                            onEdited: (date) => root.segment.customDueDraft = date
                                        }
                                    }
                                    TextButton {
                                        objectName: "setDueButton"
                                        label: qsTr("Set")
                                        pixelSize: 10.5
                                        padding: 12
                                        buttonHeight: 26
                                        tint: root.accent
                                        fill: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.16)
                                        onClicked: root.segment.setCustomDue()
                                    }
                                }
                                MiniMonthGrid {
                                    id: dueGrid
                                    width: Math.min(320, parent.width * 0.62)
                                    selection: root.segment.customDueDraft
                                    lowerBound: root.segment.customDueEarliest
                                    accent: root.accent
                                    closable: true
                                    onPicked: (selection) => root.segment.customDueDraft = selection
                                    onCloseRequested: root.segment.closeCustomDue()
                                }
                            }
                        }

                        // The list and due rows.
                                Row {
                                    visible: card.which === TasksSegmentState.Rows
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
                                                model: root.segment.listChips
                                                delegate: Chip {
                                                    required property var modelData
                                                    objectName: "listChip:" + modelData.label
                                                    label: modelData.label
                                                    selected: modelData.selected
                                                    showsDot: true
                                                    dotColor: modelData.color
                                                    help: modelData.toolTip
                                                    onClicked: root.segment.selectList(modelData.title, modelData.inbox)
                                                    onMenuRequested: {
                                                        if (modelData.inbox)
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
                                                MouseArea { anchors.fill: parent; onClicked: root.segment.startNewList() }
                                            }
                                        }
                                    }
                                }
                                Row {
                                    visible: card.which === TasksSegmentState.Rows
                                    width: parent.width
                                    height: 22
                                    spacing: 5
                                    RowLabel {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 30
                                        text: qsTr("DUE")
                                    }
                                    Repeater {
                                        model: root.segment.dueChips
                                        delegate: Chip {
                                            required property var modelData
                                            objectName: "dueChip:" + modelData.choice
                                            label: modelData.label
                                            selected: modelData.selected
                                            help: modelData.toolTip
                                            onClicked: root.segment.chooseDue(modelData.choice)
                                        }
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
            flickable: cardScroller
            active: cardScroller.movingVertically || cardScroller.contentHeight > cardScroller.height
        }

        // The content.
        Item {
            width: parent.width
            height: Math.max(0, parent.height - y)

            // Access needed.
            Repeater {
                model: root.segment.content === TasksSegmentState.AccessNeeded ? 1 : 0
                Column {
                    objectName: "accessNeeded"
                    anchors.centerIn: parent
                    spacing: 6
                    LucideIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 22; height: 22; size: 22; weight: 1.6
                        paths: Lucide.checklist
                        color: DS.textTertiary
                    }
                    HalynText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("No Usable Reminders Folder")
                        pixelSize: 12.5
                        font.weight: Font.DemiBold
                        color: DS.textSecondary
                    }
                    TextButton {
                        anchors.horizontalCenter: parent.horizontalCenter
                        label: qsTr("Open Folder \u2192")
                        pixelSize: 10.5
                        tint: DS.warningOrange
                        onClicked: RemindersStore.openRemindersFolder()
                    }
                }
            }

            // The task list. Only the rows in view (and a screenful around them) exist: the
            // list may hold thousands of reminders.
            ListView {
                id: taskList
                objectName: "taskList"
                anchors.fill: parent
                visible: root.segment.content === TasksSegmentState.TaskList
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                spacing: 4
                cacheBuffer: 300
                // A plain scrolling list: no current row to keep made or scroll back to, no keys.
                currentIndex: -1
                keyNavigationEnabled: false
                model: root.segment.tasks
                delegate: Item {
                    id: entry
                    required property int kind
                    required property string taskId
                    required property string title
                    required property string listName
                    required property color color
                    required property int count
                    required property bool completed
                    required property string dueText
                    required property bool overdue
                    required property bool copied
                    required property bool expanded
                    readonly property bool isHeader: kind === TasksSegmentState.Header
                    readonly property bool isEnd: kind === TasksSegmentState.End
                    width: taskList.width
                    height: isHeader ? 21 : isEnd ? listEnd.height : row.height

                    Item {
                        visible: entry.isHeader
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 16
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 6; height: 6; radius: 3
                                color: entry.color
                            }
                            HalynText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: entry.listName.toUpperCase()
                                textFormat: Text.PlainText
                                pixelSize: 9
                                font.weight: Font.DemiBold
                                font.letterSpacing: 0.4
                                color: DS.textTertiary
                            }
                            HalynText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: entry.count
                                pixelSize: 9
                                font.weight: Font.DemiBold
                                color: Qt.rgba(DS.textTertiary.r, DS.textTertiary.g, DS.textTertiary.b, 0.7 * DS.textTertiary.a)
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            acceptedButtons: Qt.RightButton
                            onClicked: {
                                groupMenu.groupName = entry.listName
                                groupMenu.popup()
                            }
                        }
                    }
                    ReminderRow {
                        id: row
                        visible: !entry.isHeader && !entry.isEnd
                        width: parent.width
                        segment: root.segment
                        dragProxy: dragProxy
                        reminderId: entry.taskId
                        title: entry.title
                        completed: entry.completed
                        dueText: entry.dueText
                        overdue: entry.overdue
                        copied: entry.copied
                        expanded: entry.expanded
                        onMenuRequested: {
                            rowMenu.reminderId = entry.taskId
                            rowMenu.completed = entry.completed
                            rowMenu.popup()
                        }
                    }
                    // Below the groups: "Clear completed" and the trash, made only for the end.
                    Column {
                        id: listEnd
                        width: parent.width
                        Repeater {
                            model: entry.isEnd ? 1 : 0
                            delegate: Column {
                                width: listEnd.width
                                bottomPadding: 4
                                spacing: 4
                                TextButton {
                                    objectName: "clearCompleted"
                                    visible: root.segment.showsClearCompleted
                                    label: qsTr("Clear completed")
                                    padding: 10
                                    buttonHeight: 24
                                    fill: Qt.rgba(1, 1, 1, 0.06)
                                    help: qsTr("Remove all completed tasks")
                                    onClicked: root.segment.clearCompleted()
                                }
                                TrashSection {
                                    width: parent.width
                                    visible: root.segment.showsTrashSection && root.segment.content === TasksSegmentState.TaskList
                                }
                            }
                        }
                    }
                }
            }

            // All clear, with the trash below while it holds anything.
            Repeater {
                model: root.segment.content === TasksSegmentState.AllClear ? 1 : 0
                Column {
                    objectName: "allClear"
                    anchors.fill: parent
                    spacing: 8
                    Item {
                        width: 1
                        height: Math.max(0, (parent.height - allClearBody.height - (trashBelow.visible ? trashBelow.height : 0)) / 2)
                    }
                    Column {
                        id: allClearBody
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 8
                        Item {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 46
                            height: 46
                            SoftShadow {
                                anchors.fill: badge
                                anchors.margins: -padding
                                radius: 23
                                blur: 10
                                color: Qt.rgba(DS.batteryGreen.r, DS.batteryGreen.g, DS.batteryGreen.b, 0.35)
                            }
                            RoundedSurface {
                                id: badge
                                anchors.fill: parent
                                radius: 23
                                color: DS.Depth.l1Fill
                                rimColor: PlanLooks.greenTop
                                rimBottomColor: PlanLooks.greenBottom
                                rimWidth: 2
                            }
                            LucideIcon {
                                anchors.centerIn: parent
                                width: 18; height: 18; size: 18; weight: 2.6
                                paths: Lucide.check
                                color: PlanLooks.greenTop
                            }
                        }
                        HalynText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("All clear")
                            pixelSize: 13
                            font.weight: Font.DemiBold
                            color: DS.textPrimary
                        }
                        HalynText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTr("Nothing on your plate. Add a task above.")
                            pixelSize: 10.5
                            color: DS.textTertiary
                        }
                    }
                    TrashSection {
                        id: trashBelow
                        width: parent.width
                        visible: root.segment.showsTrashSection && root.segment.content === TasksSegmentState.AllClear
                    }
                }
            }
        }
    }

    component TrashSection: Column {
            objectName: "trashSection"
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
                            text: root.segment.trashCount
                            pixelSize: 9
                            font.weight: Font.DemiBold
                            color: DS.textTertiary
                        }
                        LucideIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 9; height: 9; size: 9; weight: 2
                            paths: Lucide.chevD
                            color: DS.textTertiary
                            rotation: root.segment.showTrash ? 0 : -90
                            Behavior on rotation { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
                        }
                    }
                    MouseArea { anchors.fill: parent; onClicked: root.segment.toggleTrash() }
                }
                ConfirmPill {
                    id: emptyPill
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.segment.showTrash
                    title: qsTr("Empty")
                    confirmTitle: qsTr("Empty trash?")
                    onConfirmed: root.segment.emptyTrash()
                }
            }
            Repeater {
                model: root.segment.showTrash ? root.segment.trashItems : null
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
                        TextButton {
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
                            onClicked: root.segment.restore(trashRow.recordId)
                        }
                        DestructiveIconButton {
                            id: forever
                            anchors.verticalCenter: parent.verticalCenter
                            icon: Lucide.x
                            size: 26
                            help: qsTr("Delete forever")
                            onClicked: root.segment.deleteForever(trashRow.recordId)
                        }
                    }
                }
            }
        }
}
