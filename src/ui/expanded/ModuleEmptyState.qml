import QtQuick
import Halyn
import Halyn.Ui

// What a tab shows while its module is not part of this build: the module's glyph and name.
EmptyStateView {
    property int tab: 0
    objectName: "emptyModule"
    paths: Tabs.glyph(tab)
    title: Tabs.label(tab)
    subtitle: qsTr("This module is not available yet.")
}
