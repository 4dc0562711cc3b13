pragma ComponentBehavior: Bound
import QtQuick
import Halyn
import Halyn.Ui

// The What's New page's content: one card per release, newest first, only the first marked
// latest. It grows with its cards; the page around it scrolls.
Column {
    id: root
    spacing: 6

    Repeater {
        objectName: "releases"
        model: Changelog.entries
        delegate: ChangelogCard {
            width: root.width
        }
    }
}
