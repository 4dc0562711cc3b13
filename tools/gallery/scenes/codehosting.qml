import QtQuick
import Halyn.Ui

// The pull-request module at its size in the open panel. See IntegrationsFixtures.cpp for the
// variants.
Item {
    width: 560
    height: 260
    CodeHostingView {
        anchors.fill: parent
    }
}
