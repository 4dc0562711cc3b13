pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The timer's ring at 0, 0.5 and 1.3 with and without glow, the wing ring, and the steppers
// (one focused in the middle of an edit).
Item {
    width: 520
    height: 300

    Column {
        x: 14
        y: 10
        spacing: 10
        Repeater {
            model: [true, false]
            delegate: Row {
                id: ringRow
                required property bool modelData
                spacing: 14
                Repeater {
                    model: [0, 0.5, 1.3]
                    delegate: Item {
                        required property real modelData
                        width: 101
                        height: 101
                        TimerRing {
                            anchors.centerIn: parent
                            size: 101
                            fraction: parent.modelData
                            glow: ringRow.modelData
                            accent: DS.Accent.timer
                        }
                    }
                }
                Item {
                    width: 92
                    height: 101
                    TimerRing {
                        anchors.centerIn: parent
                        size: 92
                        fraction: 0.25
                        glow: ringRow.modelData
                        accent: DS.batteryGreen
                    }
                }
            }
        }
        Row {
            spacing: 6
            SlimStepper { label: "h"; upper: 23; value: 0 }
            SlimStepper { label: "m"; upper: 59; value: 5 }
            SlimStepper { objectName: "editedStepper"; label: "s"; upper: 59; value: 59 }
        }
    }
}
