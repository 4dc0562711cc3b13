import QtQuick
import Halyn.Ui

// The dashboard module at its size in the open panel. See DashboardFixtures.cpp.
Item {
    width: 560
    height: 250
    DashboardView {
        anchors.fill: parent
    }
}
