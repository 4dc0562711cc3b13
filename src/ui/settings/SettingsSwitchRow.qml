import QtQuick
import Halyn.Ui

// A setting row with a switch; the host writes the setting in `toggled`.
SettingsRow {
    id: root
    property bool on: false
    signal toggled(bool on)

    HalynToggle {
        objectName: "toggle"
        on: root.on
        onToggled: (value) => root.toggled(value)
    }
}
