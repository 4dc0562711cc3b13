import QtQuick
import Halyn
import Halyn.Ui

// The clipboard module, tall enough for one entry of each kind, and below it the Files hub's
// small pills: title only, with an icon, and tinted.
Column {
    width: 560
    spacing: 14
    ClipboardView {
        width: parent.width
        height: 272
    }
    Row {
        spacing: 8
        MiniPill { title: "Copy All" }
        MiniPill { title: "Screenshot"; icon: Lucide.copy2 }
        MiniPill { title: "Record"; icon: Lucide.check; tint: DS.recordingRed }
    }
}
