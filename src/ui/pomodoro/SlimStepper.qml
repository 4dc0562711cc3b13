pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// A compact field for one small number: two typed digits, a unit, and up and down chevrons on
// a pill. It shows `value` and reports every change it makes through `edited`; the host writes
// the value back. SlimStepperState holds the rules.
Item {
    id: root
    property string label
    property int lower: 0
    property int upper: 59
    property int value: 0
    signal edited(int value)

    implicitWidth: row.implicitWidth + 9 + 4
    implicitHeight: 30

    SlimStepperState {
        id: stepper
        lower: root.lower
        upper: root.upper
        value: root.value
        onEdited: function(value) { root.edited(value) }
    }
    Component.onCompleted: stepper.appear()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.06)
    }
    Row {
        id: row
        x: 9
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        HalynTextField {
            id: field
            objectName: "stepperField:" + root.label
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            horizontalAlignment: TextInput.AlignRight
            text: stepper.text
            font.pointSize: DS.pt(15)
            font.weight: Font.DemiBold
            onTextEdited: stepper.text = text
            onActiveFocusChanged: stepper.focused = activeFocus
            // A click, also into the field that has the focus, starts what is typed next afresh
            // wherever it left the cursor; the field still takes the press to place it.
            TapHandler {
                onTapped: stepper.reach()
            }
        }
        HalynText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            pixelSize: 9
            font.weight: Font.DemiBold
            color: DS.textTertiary
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: [1, -1]
                delegate: Item {
                    id: chevron
                    required property int modelData
                    objectName: "stepperChevron:" + root.label + (chevron.modelData > 0 ? ":up" : ":down")
                    width: 20
                    height: 14
                    LucideIcon {
                        anchors.centerIn: parent
                        width: 8
                        height: 8
                        paths: ["M6 9l6 6 6-6"]
                        size: 8
                        weight: 2.4
                        color: DS.textSecondary
                        rotation: chevron.modelData > 0 ? 180 : 0
                    }
                    // A chevron reaches its field as a click on the field does: the field takes the
                    // focus, so digits typed next go to it and start it afresh.
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            field.forceActiveFocus(Qt.MouseFocusReason)
                            stepper.bump(chevron.modelData)
                        }
                    }
                }
            }
        }
    }
}
