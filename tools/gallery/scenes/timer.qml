import QtQuick
import Halyn.Ui

// The timer module as the Plan hub shows it (see TimerFixtures for the variants).
Item {
    width: 560
    height: timerSceneHeight

    TimerTabView {
        anchors.fill: parent
        anchors.margins: 10
    }
}
