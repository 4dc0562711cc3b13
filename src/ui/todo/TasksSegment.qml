import QtQuick
import Halyn
import Halyn.Ui

// The Plan hub's tasks: the add bar (or the new-list bar in its place), the card below it and
// the content (the task list, the access state or the all-clear state). Each part shows and
// does what its part of TasksSegmentState decides.
Item {
    id: root
    objectName: "tasksSegment"
    readonly property TasksSegmentState segment: TasksSegmentState {}

    readonly property color accent: DS.Accent.developer

    Component.onCompleted: segment.start()

    // The bars and the card stack up; the list takes what room is left below them. It stays out
    // of the column: a column stops placing an item of no height, so a list pushed to nothing
    // by the card's month grid would keep that place once the card shrank again.
    Column {
        id: layout
        width: parent.width
        spacing: 7

        TasksAddBar {
            visible: !root.segment.newList.creatingList
            width: parent.width
            bar: root.segment.addBar
        }

        TasksNewListBar {
            visible: root.segment.newList.creatingList
            width: parent.width
            newList: root.segment.newList
            bar: root.segment.addBar
        }

        TasksCard {
            id: card
            width: parent.width
            height: Math.min(card.contentHeight, root.height - card.y)
            cards: root.segment.cards
            bar: root.segment.addBar
            newList: root.segment.newList
            accent: root.accent
        }
    }

    TasksList {
        y: layout.height + layout.spacing
        width: parent.width
        height: Math.max(0, root.height - y)
        taskList: root.segment.taskList
        trash: root.segment.trash
    }
}
