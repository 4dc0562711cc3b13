import QtQuick
import Halyn.Ui

// A setting row with a switch; the host writes the setting in `toggled`.
SettingsRow {
    id: root
    property bool on: false
    property bool hostOnly: false
    signal toggled(bool on)

    HalynToggle {
        objectName: "toggle"
        on: root.on
        hostOnly: root.hostOnly
        onToggled: (value) => root.toggled(value)
    }
}
