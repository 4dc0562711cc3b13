import QtQuick
import Halyn
import Halyn.Ui

// Leading wing of the task-due notice: a waiting dot and a task list.
Row {
    spacing: 4

    StatusDot {
        anchors.verticalCenter: parent.verticalCenter
        kind: Looks.Waiting
        size: 7
    }
    LucideIcon {
        anchors.verticalCenter: parent.verticalCenter
        width: 11
        height: 11
        paths: Lucide.checklist
        size: 11
        weight: 2
        color: DS.warningOrange
    }
}
