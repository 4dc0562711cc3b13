import QtQuick
import Halyn
import Halyn.Ui

// The launcher at its size in the open panel. See ToolsFixtures.cpp.
Item {
    property HoverBus hoverBus: launcherHoverBus
    width: 560
    height: 250
    LauncherView {
        objectName: "launcher"
        anchors.fill: parent
    }
}
