pragma ComponentBehavior: Bound
import QtQuick
import Halyn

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
        // Without a sound server there is nothing to choose.
        rows: AudioOutput.devices.length === 0
              ? [{objectName: "noOutputs", text: qsTr("No output devices"), enabled: false}]
              : Array.from(AudioOutput.devices, device => ({objectName: "outputEntry", text: device.name,
                                                            checked: device.current, deviceId: device.deviceId}))
        onPicked: (index, row) => AudioOutput.select(row.deviceId)
    }
}
