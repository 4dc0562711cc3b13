// The view tests' own harness: a click lands where the harness says it does.
#include "QuickViewHarness.h"

#include <QQuickItem>

#include <gtest/gtest.h>

// A button sliding out from under a clipping parent: its centre (20.5) lies inside the clip
// (20.6 wide) but the pixel clicked (21) does not, until the parent has grown.
TEST(ViewHarness, AClickWaitsUntilThePixelItLandsOnIsUncovered)
{
    QuickViewHarness ui;
    ASSERT_TRUE(ui.loadHost(R"(
Item {
    id: root
    width: 200
    height: 100
    property int presses: 0
    Item {
        id: reveal
        width: 20.6
        height: 40
        clip: true
        MouseArea {
            objectName: "button"
            width: 41
            height: 40
            onPressed: root.presses++
        }
    }
    // The clip's growing, one step of it.
    Timer { interval: 50; running: true; onTriggered: reveal.width = 60 }
}
)"));
    ui.click("button");
    EXPECT_EQ(ui.view.rootObject()->property("presses").toInt(), 1) << "the press reached no item";
}
