import QtQuick
import Halyn.Ui

// The agents module at its size in the open panel. See AgentsFixtures.cpp for the variants;
// those whose point is the question card's lower part (the terminal's answer, the hint over
// it) are framed taller, so it shows.
Item {
    width: 560
    height: galleryVariant === "terminalonly" || galleryVariant === "hint" ? 460 : 260
    DeveloperView {
        anchors.fill: parent
    }
}
