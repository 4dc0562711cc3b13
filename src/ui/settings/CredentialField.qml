import QtQuick
import Halyn
import Halyn.Ui

// A labelled one-line entry that saves on Return, "Save" or leaving it; its state and commits
// are the field model's. A secure entry masks what is typed and never shows a stored secret.
DepthCard {
    id: root
    required property CredentialFieldModel field
    readonly property color accent: DS.Accent.translation

    implicitHeight: 32
    opacity: root.field.enabled ? 1 : 0.45

    Item {
        anchors.fill: parent

        // A press anywhere on the row aims at its field, never at the one focused before, and at
        // the whole of it, as Tab does, since it lands on no place in the text; a row that takes
        // no typing just takes the keys from the field before.
        MouseArea {
            anchors.fill: parent
            onPressed: {
                if (!input.enabled) {
                    root.forceActiveFocus(Qt.MouseFocusReason)
                    return
                }
                input.forceActiveFocus(Qt.MouseFocusReason)
                input.selectAll()
            }
        }
        HalynText {
            id: caption
            x: 11
            width: 74
            anchors.verticalCenter: parent.verticalCenter
            text: root.field.label
            pixelSize: 11
            font.weight: Font.Medium
            color: DS.textPrimary
            elide: Text.ElideRight
        }
        HalynTextField {
            id: input
            objectName: "entry"
            anchors.left: caption.right
            anchors.leftMargin: 10
            anchors.right: trailing.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            enabled: root.field.enabled
            echoMode: root.field.secure ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            placeholderText: root.field.placeholder
            font.family: "monospace"
            font.pointSize: DS.pt(11)
            clip: true
            Component.onCompleted: text = root.field.text
            onTextEdited: root.field.edit(text)
            onAccepted: root.field.submit()
            onActiveFocusChanged: {
                if (!activeFocus)
                    root.field.focusLost()
            }
        }
        // A committed secret leaves the entry: the model empties it.
        Connections {
            target: root.field
            function onChanged() {
                if (input.text !== root.field.text)
                    input.text = root.field.text
            }
        }

        Row {
            id: trailing
            anchors.right: parent.right
            anchors.rightMargin: 11
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6

            Item {
                objectName: "saveButton"
                visible: root.field.trailing === CredentialFieldModel.Save
                width: saveLabel.implicitWidth + 18
                height: 22
                RoundedSurface {
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.16)
                    rimColor: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.34)
                    rimBottomColor: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.34)
                    rimWidth: 1
                }
                HalynText {
                    id: saveLabel
                    anchors.centerIn: parent
                    text: qsTr("Save")
                    pixelSize: 10.5
                    font.weight: Font.Bold
                    color: root.accent
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        root.field.save()
                        input.focus = false
                    }
                }
            }
            Row {
                objectName: "savedMark"
                visible: root.field.trailing === CredentialFieldModel.Saved
                         || root.field.trailing === CredentialFieldModel.SavedRemovable
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3
                LucideIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 10
                    height: 10
                    paths: Lucide.check
                    size: 10
                    weight: 2.5
                    color: DS.batteryGreen
                }
                HalynText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Saved")
                    pixelSize: 10
                    font.weight: Font.DemiBold
                    color: DS.batteryGreen
                }
            }
            Item {
                objectName: "removeButton"
                visible: root.field.trailing === CredentialFieldModel.SavedRemovable && root.field.enabled
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                RoundedSurface {
                    anchors.fill: parent
                    radius: height / 2
                    color: removeHover.hovered ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(1, 1, 1, 0.06)
                }
                LucideIcon {
                    anchors.centerIn: parent
                    width: 9
                    height: 9
                    paths: Lucide.x
                    size: 9
                    weight: 2.4
                    color: DS.textSecondary
                }
                HoverRegion { id: removeHover; anchors.fill: parent }
                HelpText { shown: removeHover.hovered; text: qsTr("Remove") }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.field.remove()
                }
            }
        }
    }

    RoundedSurface {
        anchors.fill: parent
        radius: 11
        rimColor: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.55)
        rimBottomColor: Qt.rgba(root.accent.r, root.accent.g, root.accent.b, 0.55)
        rimWidth: 1
        opacity: input.activeFocus ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: DS.micro.duration; easing: DS.micro.easing } }
    }
}
