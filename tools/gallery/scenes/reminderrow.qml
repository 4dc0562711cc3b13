import QtQuick
import Halyn
import Halyn.Ui

// One reminder row (see PlanFixtures for the variants).
Item {
    property HoverBus hoverBus: planFixture.hoverBus
    width: 480
    height: row.height + 20

    ReminderRow {
        id: row
        x: 10
        y: 10
        width: parent.width - 20
        taskList: planFixture.taskList
        reminderId: planFixture.row.taskId
        title: planFixture.row.title
        completed: planFixture.row.completed
        dueText: planFixture.row.dueText
        overdue: planFixture.row.overdue
        copied: planFixture.row.copied
        expanded: planFixture.expanded
    }
}
