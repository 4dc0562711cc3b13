import QtQuick
import Halyn.Ui

// The Plan hub's to-do module: the tasks segment and nothing else. Made anew on every visit,
// so its view state starts over; the tasks live in the reminders store.
Item {
    id: root
    objectName: "todoView"

    TasksSegment {
        anchors.fill: parent
    }
}
