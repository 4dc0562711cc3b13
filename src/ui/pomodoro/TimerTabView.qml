import QtQuick
import Halyn

// The timer module: the running face while a run exists, else the set-up face. Its view state
// lives as long as the view; the run itself is the timer's and outlives it.
Item {
    id: root
    objectName: "timerTabView"
    readonly property TimerTabState tab: TimerTabState {
    }

    // Each face is made with the state already set, so none of its bindings sees it missing.
    function showFace() {
        face.setSource(TimerManager.isRunning ? "TimerRunningFace.qml" : "TimerSetupFace.qml", {"tab": root.tab})
    }

    Component.onCompleted: {
        tab.appear()
        showFace()
    }

    Connections {
        target: TimerManager
        function onIsRunningChanged() { root.showFace() }
    }
    Loader {
        id: face
        anchors.fill: parent
    }
}
