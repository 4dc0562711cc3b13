import QtQuick

// An icon button with a neutral highlight (secondary row actions).
IconPlateButton {
    destructive: false
}
