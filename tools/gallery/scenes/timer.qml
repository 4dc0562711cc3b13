import QtQuick
import Halyn.Ui

// The timer module as the Plan hub shows it, at its size in the open panel below the tab bar
// (see TimerFixtures for the variants).
Item {
    width: 587
    height: 240

    TimerTabView {
        anchors.fill: parent
        anchors.margins: 10
    }
}
