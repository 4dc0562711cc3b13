import QtQuick
import Halyn.Ui

// The What's New page's content at the Settings page's width: the newest releases first (the
// page scrolls; the picture shows its top).
Item {
    width: 440
    height: 620
    clip: true
    ReleaseNotesView {
        x: 12
        y: 12
        width: 416
    }
}
