pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Halyn
import Halyn.Ui

// The output-device menu of the player pane: a speaker on a faint capsule that opens the list
// of outputs that can play, the default one checked; choosing one makes it the default (the
// check moves when the sound server agrees). The panel stays open while the menu shows.
Item {
    id: root
    objectName: "outputMenuButton"

    implicitWidth: 24
    implicitHeight: 19

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.07)
    }
    LucideIcon {
        anchors.centerIn: parent
        width: 12; height: 12; size: 12; weight: 1.9
        paths: Lucide.volHi
        color: DS.textSecondary
    }
    HoverRegion { id: hover; anchors.fill: parent }
    ToolTipText { shown: hover.hovered && !menu.visible; text: qsTr("Audio output") }
    MouseArea {
        anchors.fill: parent
        onClicked: menu.visible ? menu.close() : menu.popup(root, 0, root.height + 4)
    }

    PanelMenu {
        id: menu
        objectName: "outputMenu"
        padding: 4
        // A menu is there at once, as the desktop's own are.
        enter: null
        exit: null
        background: Rectangle {
            implicitWidth: 210
            radius: 8
            color: Qt.rgba(0.13, 0.13, 0.14, 1)
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.14)
        }

        Instantiator {
            model: AudioOutput.devices
            delegate: OutputEntry {
                required property var modelData
                objectName: "outputEntry"
                text: modelData.name
                current: modelData.current
                onTriggered: AudioOutput.select(modelData.deviceId)
            }
            onObjectAdded: (index, object) => menu.insertItem(index, object as MenuItem)
            onObjectRemoved: (index, object) => menu.removeItem(object as MenuItem)
        }
        // Without a sound server there is nothing to choose.
        Instantiator {
            model: AudioOutput.devices.length === 0 ? 1 : 0
            delegate: OutputEntry {
                objectName: "noOutputs"
                enabled: false
                text: qsTr("No output devices")
            }
            onObjectAdded: (index, object) => menu.addItem(object as MenuItem)
            onObjectRemoved: (index, object) => menu.removeItem(object as MenuItem)
        }
    }

    component OutputEntry: MenuItem {
        id: entry
        property bool current: false
        implicitWidth: 210
        implicitHeight: 24
        padding: 0
        leftPadding: 6
        rightPadding: 8
        contentItem: Row {
            spacing: 6
            LucideIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 11; height: 11; size: 11; weight: 2.2
                paths: Lucide.check
                color: DS.textPrimary
                opacity: entry.current ? 1 : 0
            }
            HalynText {
                anchors.verticalCenter: parent.verticalCenter
                width: entry.availableWidth - 17
                text: entry.text
                pixelSize: 12
                elide: Text.ElideRight
                color: entry.enabled ? DS.textPrimary : DS.textTertiary
            }
        }
        background: Rectangle {
            radius: 4
            color: entry.highlighted && entry.enabled ? Qt.rgba(1, 1, 1, 0.1) : "transparent"
        }
    }
}
