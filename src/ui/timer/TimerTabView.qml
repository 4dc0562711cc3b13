pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The timer module: the running face while a run exists, else the set-up face. Its view state
// lives as long as the view; the run itself is the timer's and outlives it.
Item {
    id: root
    objectName: "timerTabView"
    readonly property TimerTabState tab: TimerTabState {
        timer: TimerManager
        reminders: RemindersStore
    }

    Component.onCompleted: tab.appear()

    Loader {
        anchors.fill: parent
        sourceComponent: TimerManager.isRunning ? runningFace : setupFace
    }
    Component {
        id: runningFace
        TimerRunningFace { tab: root.tab }
    }
    Component {
        id: setupFace
        TimerSetupFace { tab: root.tab }
    }
}
