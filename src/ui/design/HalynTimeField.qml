pragma ComponentBehavior: Bound
import QtQuick
import Halyn

// A compact time-of-day editor: minus, a short text field, plus. Typing changes only the text;
// Return or leaving the field commits it (changing only the hour and minute of `date`), the
// buttons step by a quarter of an hour (across midnight with the day). Edits are reported
// through edited.
Item {
    id: root
    property date date
    signal edited(date date)

    implicitWidth: row.implicitWidth + 8
    implicitHeight: 32

    TimeFieldModel {
        id: field
        date: root.date
        focused: input.activeFocus
        onEdited: (d) => {
            // Reported first, so a host that binds `date` keeps its binding.
            root.edited(d)
            if (root.date.getTime() !== d.getTime())
                root.date = d
        }
    }

    component Stepper: Item {
        id: stepper
        property var paths: []
        property int minutes: 0
        implicitWidth: 22
        implicitHeight: 26
        LucideIcon {
            anchors.centerIn: parent
            width: 9
            height: 9
            paths: stepper.paths
            size: 9
            weight: 2.4
            color: DS.textSecondary
        }
        MouseArea {
            anchors.fill: parent
            onClicked: field.step(stepper.minutes)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.07)
    }
    Row {
        id: row
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Stepper { paths: ["M5 12h14"]; minutes: -15 }
        HalynTextField {
            id: input
            objectName: "timeField"
            anchors.verticalCenter: parent.verticalCenter
            width: 58
            horizontalAlignment: TextInput.AlignHCenter
            text: field.text
            font.pointSize: DS.pt(11)
            font.weight: Font.DemiBold
            clip: true
            onTextEdited: field.text = text
            onAccepted: field.commit()
        }
        Stepper { paths: ["M12 5v14", "M5 12h14"]; minutes: 15 }
    }
}
