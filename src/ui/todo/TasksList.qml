pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The content below the bars: the task list by group (with "Clear completed", what the last
// clear left in place and why, and the trash at its end), the access state or the all-clear
// state (with the trash below while it holds anything). Which shows and what a row does is
// TasksListState's; the trash is TasksTrash's.
Item {
    id: root
    required property TasksListState taskList
    required property TasksTrashState trash

    PanelMenu {
        id: groupMenu
        property string groupName
        rows: [{text: qsTr("Delete all in \u201C%1\u201D").arg(groupMenu.groupName)}]
        onPicked: root.taskList.deleteAllIn(groupMenu.groupName)
    }

    // The rows' context menu, one for the whole list; a completed reminder keeps its place.
    PanelMenu {
        id: rowMenu
        objectName: "rowMenu"
        property string reminderId
        property bool completed
        readonly property var copyRow: ({objectName: "copyItem", text: qsTr("Copy")})
        rows: rowMenu.completed ? [rowMenu.copyRow]
                                : [rowMenu.copyRow, {objectName: "moveToTopItem", text: qsTr("Move to top")}]
        // Rows are told apart by place (Copy first in both menus), never by a text.
        onPicked: index => {
            if (index === 0)
                root.taskList.copyTitle(rowMenu.reminderId)
            else
                root.taskList.moveToTop(rowMenu.reminderId)
        }
    }

    // Follows the pointer during a drag, so the other rows' drop areas see it come and go.
    Item {
        id: dragProxy
        objectName: "dragProxy"
        width: 1
        height: 1
        z: 10
        Drag.active: root.taskList.draggingTaskID !== ""
        Drag.hotSpot: Qt.point(0, 0)
        Component.onCompleted: root.taskList.dragSource = dragProxy
    }

    // Access needed.
    Repeater {
        model: root.taskList.content === TasksListState.AccessNeeded ? 1 : 0
        Column {
            objectName: "accessNeeded"
            anchors.centerIn: parent
            width: Math.min(root.width, 260)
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
            TasksTextButton {
                anchors.horizontalCenter: parent.horizontalCenter
                label: qsTr("Open Folder \u2192")
                pixelSize: 10.5
                tint: DS.warningOrange
                onClicked: RemindersStore.openRemindersFolder()
            }
            HalynText {
                objectName: "openProblem"
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width
                visible: text.length > 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: RemindersStore.openProblem
                pixelSize: 10
                color: DS.textTertiary
            }
        }
    }

    // The task list. Only the rows in view (and a screenful around them) exist: the
    // list may hold thousands of reminders.
    ListView {
        id: listView
        objectName: "taskList"
        anchors.fill: parent
        visible: root.taskList.content === TasksListState.TaskList
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        spacing: 4
        cacheBuffer: 300
        // A plain scrolling list: no current row to keep made or scroll back to, no keys.
        currentIndex: -1
        keyNavigationEnabled: false
        model: root.taskList.tasks
        // A task just added may sort below the rows in view: it is brought into view.
        Connections {
            target: root.taskList
            function onRevealRequested(index) { listView.positionViewAtIndex(index, ListView.Contain) }
        }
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
            required property string stayNote
            readonly property bool isHeader: kind === TasksListState.Header
            readonly property bool isEnd: kind === TasksListState.End
            width: listView.width
            height: isHeader ? 21 : isEnd ? listEnd.height : row.height + (stayLine.visible ? stayLine.height : 0)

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
                taskList: root.taskList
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
            // Why a task trashed alone stays, below it.
            HalynText {
                id: stayLine
                objectName: "stayNote"
                anchors.top: row.bottom
                visible: text.length > 0
                width: parent.width
                leftPadding: 9
                topPadding: 2
                bottomPadding: 2
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: entry.stayNote
                pixelSize: 10
                color: DS.textTertiary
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
                        TasksTextButton {
                            objectName: "clearCompleted"
                            visible: root.taskList.showsClearCompleted
                            label: qsTr("Clear completed")
                            padding: 10
                            buttonHeight: 24
                            fill: Qt.rgba(1, 1, 1, 0.06)
                            help: qsTr("Remove all completed tasks")
                            onClicked: root.taskList.clearCompleted()
                        }
                        HalynText {
                            objectName: "leftNote"
                            width: parent.width
                            visible: text.length > 0
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                            text: root.taskList.leftNote
                            pixelSize: 10
                            color: DS.textTertiary
                        }
                        TasksTrash {
                            width: parent.width
                            trash: root.trash
                            visible: root.trash.showsTrashSection && root.taskList.content === TasksListState.TaskList
                        }
                    }
                }
            }
        }
    }

    // All clear, with the trash below while it holds anything.
    Repeater {
        model: root.taskList.content === TasksListState.AllClear ? 1 : 0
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
            TasksTrash {
                id: trashBelow
                width: parent.width
                trash: root.trash
                visible: root.trash.showsTrashSection && root.taskList.content === TasksListState.AllClear
            }
        }
    }
}
