import QtQuick
import Halyn.Ui

// The Settings module at the open panel's width; a page's variant is framed tall enough to show
// the whole page. See SettingsFixtures.cpp for the variants.
Item {
    width: 560
    height: settingsSceneHeight
    SettingsPanelView {
        anchors.fill: parent
    }
}
