import QtQuick

// An icon button that turns solid red under the pointer (deleting a row).
IconPlateButton {
    destructive: true
}
