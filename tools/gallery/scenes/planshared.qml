import QtQuick
import Halyn
import Halyn.Ui

// The Plan views' shared looks: the five note accents (with the categories that pick them),
// the green gradient with its ink, and the empty state with a long subtitle.
Item {
    width: 420
    height: 250

    Column {
        x: 14
        y: 14
        spacing: 10
        Row {
            spacing: 8
            Repeater {
                model: ["General", "Ideas", "Reminders", "Notes", "abc"]
                delegate: Column {
                    required property string modelData
                    spacing: 4
                    Rectangle {
                        width: 64
                        height: 26
                        radius: 6
                        color: PlanLooks.noteAccent(parent.modelData)
                    }
                    HalynText { text: parent.modelData; pixelSize: 10; color: DS.textSecondary }
                }
            }
        }
        RoundedSurface {
            width: 200
            height: 34
            radius: 17
            color: PlanLooks.greenTop
            bottomColor: PlanLooks.greenBottom
            HalynText {
                anchors.centerIn: parent
                text: "Join"
                pixelSize: 12
                font.weight: Font.DemiBold
                color: PlanLooks.greenInk
            }
        }
        PlanEmpty {
            width: 392
            height: 120
            icon: Lucide.calendar
            title: "No meetings today"
            subtitle: "Add a calendar folder to see your meetings here. You can still add meetings manually with +."
        }
    }
}
