pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The add-meeting form: title, an optional link (a pasted invitation is reduced to its meeting
// link), the day, the time and the duration, and Add / Save; or the day picker page. The form
// state is AddMeetingFormState's.
Item {
    id: root
    objectName: "addMeetingForm"
    required property AddMeetingFormState form

    implicitHeight: (form.pickingDay ? dayPage.implicitHeight : fields.implicitHeight) + 16

    // What is typed right after the form opens is its title, and Tab goes on from there.
    Component.onCompleted: title.takeFocus()

    RoundedSurface {
        anchors.fill: parent
        radius: 11
        color: DS.Depth.l1Fill
    }

    component Field: Item {
        id: field
        property string placeholder
        property string value
        property var icon: []
        property bool mono: false
        signal edited(string text)
        function takeFocus() { input.forceActiveFocus() }
        implicitHeight: 28
        RoundedSurface {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.06)
        }
        LucideIcon {
            id: fieldIcon
            anchors.left: parent.left
            anchors.leftMargin: 9
            anchors.verticalCenter: parent.verticalCenter
            width: 10; height: 10; size: 10; weight: 1.9
            paths: field.icon
            color: DS.textTertiary
        }
        HalynTextField {
            id: input
            objectName: "field:" + field.placeholder
            anchors.left: fieldIcon.right
            anchors.leftMargin: 7
            anchors.right: parent.right
            anchors.rightMargin: 9
            anchors.verticalCenter: parent.verticalCenter
            text: field.value
            placeholderText: field.placeholder
            clip: true
            font.family: field.mono ? "monospace" : DS.fontFamily
            font.pointSize: DS.pt(field.mono ? 11 : 11.5)
            onTextEdited: field.edited(text)
        }
    }

    component Capsule: Item {
        id: capsule
        property string label
        property real fill: 0.07
        signal clicked()
        implicitWidth: capsuleRow.implicitWidth + 22
        implicitHeight: 32
        default property alias leading: lead.data
        RoundedSurface {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(1, 1, 1, capsule.fill)
        }
        Row {
            id: capsuleRow
            anchors.centerIn: parent
            spacing: 5
            Item { id: lead; width: childrenRect.width; height: 10; anchors.verticalCenter: parent.verticalCenter }
            HalynText {
                anchors.verticalCenter: parent.verticalCenter
                text: capsule.label
                textFormat: Text.PlainText
                pixelSize: 11
                font.weight: Font.DemiBold
                color: DS.textPrimary
            }
            LucideIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 8; height: 8; size: 8; weight: 2.4
                paths: Lucide.chevD
                color: DS.textSecondary
            }
        }
        MouseArea { anchors.fill: parent; onClicked: capsule.clicked() }
    }

    Column {
        id: fields
        x: 8
        y: 8
        width: parent.width - 16
        spacing: 6
        visible: !root.form.pickingDay

        Field {
            id: title
            width: parent.width
            placeholder: qsTr("Title")
            value: root.form.title
            icon: Lucide.calendar
            onEdited: (text) => root.form.title = text
        }
        Field {
            width: parent.width
            placeholder: qsTr("Paste a Zoom / Meet link (optional)")
            value: root.form.link
            icon: Lucide.link
            mono: true
            onEdited: (text) => root.form.link = text
        }
        Row {
            width: parent.width
            spacing: 8
            Capsule {
                objectName: "dayButton"
                anchors.verticalCenter: parent.verticalCenter
                label: root.form.dayLabel
                LucideIcon {
                    width: 10; height: 10; size: 10; weight: 2
                    paths: Lucide.calendar
                    color: DS.textTertiary
                }
                onClicked: root.form.toggleDay()
            }
            HalynTimeField {
                anchors.verticalCenter: parent.verticalCenter
                date: root.form.date
                onEdited: (d) => root.form.date = d
            }
            Capsule {
                id: durationButton
                objectName: "durationButton"
                anchors.verticalCenter: parent.verticalCenter
                label: root.form.durationLabel
                fill: 0.06
                onClicked: durations.popup(durationButton, 0, durationButton.height)
                PanelMenu {
                    id: durations
                    rows: Array.from(root.form.durations, duration => ({objectName: "duration:" + duration.minutes,
                                                                        text: duration.label, minutes: duration.minutes}))
                    onPicked: (index, row) => root.form.durationMinutes = row.minutes
                }
            }
            Item {
                height: 1
                width: Math.max(2, parent.width - x - parent.spacing - submitButton.width)
            }
            Item {
                id: submitButton
                objectName: "submitButton"
                anchors.verticalCenter: parent.verticalCenter
                width: submitText.implicitWidth + 32
                height: 32
                RoundedSurface {
                    anchors.fill: parent
                    radius: 7
                    color: root.form.canAdd ? Qt.rgba(DS.batteryGreen.r, DS.batteryGreen.g, DS.batteryGreen.b, 0.14)
                                            : Qt.rgba(1, 1, 1, 0.06)
                    readonly property color rim: root.form.canAdd
                                                 ? Qt.rgba(DS.batteryGreen.r, DS.batteryGreen.g, DS.batteryGreen.b, 0.34)
                                                 : "transparent"
                    rimColor: rim
                    rimBottomColor: rim
                    rimWidth: 1
                }
                HalynText {
                    id: submitText
                    anchors.centerIn: parent
                    text: root.form.buttonText
                    pixelSize: 11.5
                    font.weight: Font.Bold
                    color: root.form.canAdd ? DS.batteryGreen : DS.textTertiary
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: root.form.canAdd
                    onClicked: root.form.submit()
                }
            }
        }
    }

    // Escape goes back from the day page to the fields, and nothing else closes with it.
    EscapeTaker {
        item: root
        active: root.form.pickingDay
        onEscaped: root.form.closeDay()
    }

    MiniMonthGrid {
        id: dayPage
        objectName: "dayPicker"
        x: 8
        y: 8
        width: parent.width - 16
        visible: root.form.pickingDay
        selection: root.form.date
        lowerBound: root.form.isEditing ? undefined : root.form.lowerBound
        accent: DS.Accent.plan
        closable: true
        onPicked: (d) => root.form.date = d
        onCloseRequested: root.form.closeDay()
    }
}
