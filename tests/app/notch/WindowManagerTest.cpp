/*
 * Checks which screens get a notch panel, when panels are kept or replaced, and which panel
 * answers a request from the agents. Each test fills the fake screen list, creates a manager over
 * the fixture's settings and platform, then calls rebuild() or applyAllDisplays() itself after
 * changing a setting or the list. The fixture and screens are members of the test class, so they
 * outlive the manager, which is local to each test body.
 */
#include "NotchController.h"
#include "NotchFixture.h"
#include "NotchPanel.h"
#include "NotchViewModel.h"
#include "WindowManager.h"

#include <gtest/gtest.h>

namespace {
class WindowManagerTest : public ::testing::Test {
protected:
    NotchFixture f;
    FakeScreens screens;

    // Keeps the order of the controllers, so comparing the result checks the order of the panels
    // as well as their places.
    QList<QRectF> frames(const WindowManager &wm)
    {
        QList<QRectF> result;
        for (const auto &c : wm.controllers())
            result.append(c->vm().geometry().screenFrame);
        return result;
    }
};

// The screens sit edge to edge: middle starts at 1920, and right at 1920 + 2560 = 4480.
const QRectF left(0, 0, 1920, 1080);
const QRectF middle(1920, 0, 2560, 1440);
const QRectF right(4480, 0, 1280, 1024);
}

TEST_F(WindowManagerTest, PutsAPanelOnTheTargetScreens)
{
    screens.list = {FakeScreens::screen("L", left), FakeScreens::screen("M", middle), FakeScreens::screen("R", right)};
    WindowManager wm(f.settings, f.platform(), screens);
    EXPECT_TRUE(wm.controllers().empty());
    EXPECT_FALSE(wm.appliedAllDisplays());

    // Without a physical notch anywhere: the main screen, else the first.
    screens.main = 2;
    // main is an index into the list, so 2 picks right.
    wm.rebuild();
    EXPECT_EQ(frames(wm), QList<QRectF>{right});
    screens.main.reset();
    wm.rebuild();
    EXPECT_EQ(frames(wm), QList<QRectF>{left});
    EXPECT_EQ(wm.appliedAllDisplays(), false);

    f.settings.setShowOnAllDisplays(true);
    wm.rebuild();
    EXPECT_EQ(frames(wm), (QList<QRectF>{left, middle, right}));
    EXPECT_EQ(wm.appliedAllDisplays(), true);
    EXPECT_EQ(wm.firstViewModel(), &wm.first()->vm());

    screens.list.clear();
    wm.rebuild();
    EXPECT_TRUE(wm.controllers().empty());
    EXPECT_EQ(wm.first(), nullptr);
    EXPECT_EQ(wm.firstViewModel(), nullptr);
}

TEST_F(WindowManagerTest, TheLastPanelMadeOpensForCodingAgents)
{
    screens.list = {FakeScreens::screen("L", left), FakeScreens::screen("M", middle)};
    f.settings.setShowOnAllDisplays(true);
    WindowManager wm(f.settings, f.platform(), screens);
    wm.rebuild();
    ASSERT_EQ(wm.controllers().size(), 2u);
    Q_EMIT f.agents.openRequested();
    EXPECT_FALSE(wm.controllers().front()->vm().isOpen());
    EXPECT_TRUE(wm.controllers().back()->vm().isOpen());
    EXPECT_EQ(wm.controllers().back()->vm().tab(), NotchTab::AICoding);

    // Panels made again: the new last one answers.
    wm.rebuild();
    Q_EMIT f.agents.openRequested();
    EXPECT_FALSE(wm.controllers().front()->vm().isOpen());
    EXPECT_TRUE(wm.controllers().back()->vm().isOpen());
}

TEST_F(WindowManagerTest, RebuildReplacesAnOpenPanelWithAFreshClosedOne)
{
    screens.list = {FakeScreens::screen("L", left)};
    WindowManager wm(f.settings, f.platform(), screens);
    wm.rebuild();
    // This raw pointer dangles after the next rebuild; only the QPointer, which clears itself when
    // the panel is destroyed, may be read then.
    NotchController *old = wm.first();
    old->vm().open(NotchTab::Shelf);
    QPointer<NotchPanel> oldPanel(&old->panel());

    wm.rebuild();
    EXPECT_TRUE(oldPanel.isNull()); // released with its controller
    ASSERT_NE(wm.first(), nullptr);
    EXPECT_FALSE(wm.first()->vm().isOpen());
    // The old panel was on Shelf, so neither its tab nor its open state carries over.
    EXPECT_EQ(wm.first()->vm().tab(), NotchTab::Dashboard);
    EXPECT_TRUE(wm.first()->panel().isVisible());
}

// Showing on all displays where that changes no screen keeps the panels: the open one stays open
// under the pointer, and the next click lands on it, not on the desktop.
TEST_F(WindowManagerTest, AllDisplaysRebuildsOnlyWhenTheScreensChange)
{
    screens.list = {FakeScreens::screen("L", left)};
    WindowManager wm(f.settings, f.platform(), screens);
    wm.rebuild();
    NotchController *only = wm.first();
    only->vm().open(NotchTab::Shelf);
    QPointer<NotchPanel> panel(&only->panel());

    // With one screen and no main set, both values of the setting give the same target, left.
    for (const bool all : {true, false}) {
        f.settings.setShowOnAllDisplays(all);
        wm.applyAllDisplays();
        EXPECT_EQ(wm.appliedAllDisplays(), all);
        // A new controller could reuse the old address, so the QPointer and the open state are
        // checked too.
        EXPECT_EQ(wm.first(), only);
        EXPECT_FALSE(panel.isNull());
        EXPECT_TRUE(only->vm().isOpen());
        EXPECT_EQ(only->vm().tab(), NotchTab::Shelf);
    }

    // A second screen: the setting now changes which screens show a panel.
    screens.list.append(FakeScreens::screen("M", middle));
    f.settings.setShowOnAllDisplays(true);
    wm.applyAllDisplays();
    EXPECT_EQ(frames(wm), (QList<QRectF>{left, middle}));
    // The first panel is replaced as well, although its screen is still a target.
    EXPECT_TRUE(panel.isNull());
    // Back to one target: no main screen is set, so the first in the list is used.
    f.settings.setShowOnAllDisplays(false);
    wm.applyAllDisplays();
    EXPECT_EQ(frames(wm), QList<QRectF>{left});
}
