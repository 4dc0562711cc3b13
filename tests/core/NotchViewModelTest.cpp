#include "FakeMouseButtons.h"
#include "ManualScheduler.h"
#include "NotchViewModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

namespace {
using State = NotchViewModel::PanelState;

NotchGeometry plainGeometry()
{
    return NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt});
}

// One panel on manual time, counting onStateChange calls.
struct Panel {
    ManualScheduler time;
    FakeMouseButtons buttons;
    NotchViewModel vm{plainGeometry(), time, buttons};
    int callbacks = 0;

    Panel()
    {
        vm.setOnStateChange([this] { ++callbacks; });
    }

    // Open the way a user does: hover and wait.
    void hoverOpen()
    {
        vm.mouseEntered(true);
        time.advance(NotchViewModel::hoverOpenDelay);
        ASSERT_EQ(vm.state(), State::open);
    }
};
}

TEST(NotchViewModel, StartsClosedOnDashboardWithTheGeometryItWasGiven)
{
    Panel p;
    EXPECT_EQ(p.vm.state(), State::closed);
    EXPECT_EQ(p.vm.tab(), NotchTab::Dashboard);
    EXPECT_EQ(p.vm.layout().geometry, plainGeometry());
    EXPECT_EQ(p.vm.property("notchWidth").toDouble(), 196);
    EXPECT_FALSE(p.vm.property("hasPhysicalNotch").toBool());
}

TEST(NotchViewModel, HoverOpensOnlyAfterStayingTheDelay)
{
    Panel p;
    p.vm.mouseEntered(true);
    p.time.advance(0.11);
    p.vm.mouseExited();
    p.time.advance(5);
    EXPECT_EQ(p.vm.state(), State::closed);
    EXPECT_EQ(p.callbacks, 0);

    p.vm.setTab(NotchTab::Pomodoro); // the tab it last showed
    p.vm.mouseEntered(true);
    p.time.advance(0.119);
    EXPECT_EQ(p.vm.state(), State::closed);
    p.time.advance(0.001);
    EXPECT_EQ(p.vm.state(), State::open);
    EXPECT_EQ(p.vm.tab(), NotchTab::Pomodoro);
    EXPECT_EQ(p.callbacks, 1);
    EXPECT_EQ(p.time.pendingCount(), 0);
}

TEST(NotchViewModel, HoverOpenOffNeverOpensButStillClosesAfterExit)
{
    Panel p;
    p.vm.mouseEntered(false);
    p.time.advance(5);
    EXPECT_EQ(p.vm.state(), State::closed);
    EXPECT_TRUE(p.vm.isMouseInside());

    p.vm.open();
    p.vm.mouseExited();
    p.time.advance(0.319);
    EXPECT_EQ(p.vm.state(), State::open);
    p.time.advance(0.001);
    EXPECT_EQ(p.vm.state(), State::closed);
    EXPECT_EQ(p.callbacks, 2);
}

TEST(NotchViewModel, ExitWithAButtonHeldRechecksEveryPointFourSeconds)
{
    Panel p;
    p.hoverOpen();
    p.buttons.pressed = true;
    p.vm.mouseExited();
    p.time.advance(0.32);
    EXPECT_EQ(p.vm.state(), State::open);
    p.time.advance(0.4);
    EXPECT_EQ(p.vm.state(), State::open);
    EXPECT_EQ(p.time.pendingCount(), 1);
    p.buttons.pressed = false;
    p.time.advance(0.399);
    EXPECT_EQ(p.vm.state(), State::open);
    p.time.advance(0.001);
    EXPECT_EQ(p.vm.state(), State::closed);
    EXPECT_EQ(p.time.pendingCount(), 0);
}

TEST(NotchViewModel, ReentryCancelsTheExitClose)
{
    Panel p;
    p.hoverOpen();
    p.vm.mouseExited();
    p.time.advance(0.3);
    p.vm.mouseEntered(true);
    p.time.advance(5);
    EXPECT_EQ(p.vm.state(), State::open);
    EXPECT_EQ(p.callbacks, 1);
}

TEST(NotchViewModel, PinBlocksExitCloseAndCloseUnpins)
{
    Panel p;
    p.hoverOpen();
    p.vm.setPinnedOpen(true);
    p.vm.mouseExited();
    p.time.advance(5);
    EXPECT_EQ(p.vm.state(), State::open);

    // Unpinning alone does not close; the next exit does.
    p.vm.setPinnedOpen(false);
    p.time.advance(5);
    EXPECT_EQ(p.vm.state(), State::open);
    p.vm.mouseEntered(true);
    p.vm.mouseExited();
    p.time.advance(0.32);
    EXPECT_EQ(p.vm.state(), State::closed);

    p.vm.open(NotchTab::Calendar);
    p.vm.setPinnedOpen(true);
    p.vm.close();
    EXPECT_FALSE(p.vm.pinnedOpen());
    EXPECT_EQ(p.vm.state(), State::closed);
}

TEST(NotchViewModel, PendingIdleCloseIgnoresThePin)
{
    // A hot-key open's time-out, pinned in the meantime.
    Panel p;
    p.vm.open();
    p.vm.scheduleIdleClose(10);
    p.time.advance(5);
    p.vm.setPinnedOpen(true);
    p.time.advance(5);
    EXPECT_EQ(p.vm.state(), State::closed);
    EXPECT_FALSE(p.vm.pinnedOpen());

    // An exit close scheduled just before the pin.
    p.hoverOpen();
    p.vm.mouseExited();
    p.time.advance(0.1);
    p.vm.setPinnedOpen(true);
    p.time.advance(0.22);
    EXPECT_EQ(p.vm.state(), State::closed);
    EXPECT_FALSE(p.vm.pinnedOpen());
}

TEST(NotchViewModel, IdleCloseWaitsForThePointerToLeave)
{
    Panel p;
    p.hoverOpen();
    p.vm.scheduleIdleClose(10);
    p.time.advance(10);
    EXPECT_EQ(p.vm.state(), State::open);
    EXPECT_EQ(p.time.pendingCount(), 0); // nothing re-armed while inside
}

TEST(NotchViewModel, MenuHoldsThePanelAndItsEndCloses)
{
    Panel p;
    p.hoverOpen();
    p.vm.mouseExited();
    p.vm.setMenuOpen(true); // opening a menu stops the pending close from closing
    p.time.advance(5);
    EXPECT_EQ(p.vm.state(), State::open);

    p.vm.setMenuOpen(false);
    p.time.advance(0.319);
    EXPECT_EQ(p.vm.state(), State::open);
    p.time.advance(0.001);
    EXPECT_EQ(p.vm.state(), State::closed);
}

TEST(NotchViewModel, MenusHoldThePanelUntilTheLastEnds)
{
    Panel p;
    p.hoverOpen();
    p.vm.holdForMenu();
    p.vm.holdForMenu();
    p.vm.mouseExited();
    p.vm.releaseForMenu(); // one menu still shows
    EXPECT_TRUE(p.vm.menuOpen());
    p.time.advance(5);
    EXPECT_EQ(p.vm.state(), State::open);
    p.vm.releaseForMenu();
    p.vm.releaseForMenu(); // one release too many changes nothing
    EXPECT_FALSE(p.vm.menuOpen());
    p.time.advance(NotchViewModel::exitCloseDelay);
    EXPECT_EQ(p.vm.state(), State::closed);
}

TEST(NotchViewModel, MenuEndDoesNotCloseWhenInsideOrPinned)
{
    Panel p;
    p.hoverOpen();
    p.vm.setMenuOpen(true);
    p.vm.setMenuOpen(false); // pointer inside
    p.time.advance(5);
    EXPECT_EQ(p.vm.state(), State::open);

    p.vm.setMenuOpen(true);
    p.vm.mouseExited(); // a menu is open: no close scheduled
    p.vm.setPinnedOpen(true);
    p.vm.setMenuOpen(false);
    p.time.advance(5);
    EXPECT_EQ(p.vm.state(), State::open);
    EXPECT_EQ(p.time.pendingCount(), 0);
}

TEST(NotchViewModel, ADragOverThePanelHoldsItOpenUntilItLeaves)
{
    Panel p;
    p.hoverOpen();
    p.vm.setDragHeld(true);
    p.vm.mouseExited(); // the drag's pointer wanders: the panel waits for the drag
    p.time.advance(5);
    EXPECT_EQ(p.vm.state(), State::open);
    p.vm.scheduleIdleClose(1); // an idle close asked for meanwhile keeps waiting too
    p.time.advance(5);
    EXPECT_EQ(p.vm.state(), State::open);

    p.vm.setDragHeld(false); // dropped or gone, with the pointer outside
    p.time.advance(0.319);
    EXPECT_EQ(p.vm.state(), State::open);
    p.time.advance(0.001);
    EXPECT_EQ(p.vm.state(), State::closed);
}

TEST(NotchViewModel, SnapModeOpensIgnoresThePointerAndExitCloses)
{
    Panel p;
    p.vm.mouseEntered(true); // a hover-open pending
    p.vm.enterSnapMode();
    EXPECT_EQ(p.vm.state(), State::open);
    EXPECT_TRUE(p.vm.snapMode());
    EXPECT_EQ(p.vm.currentOpenSize(), QSizeF(660, 206));
    EXPECT_EQ(p.callbacks, 1);
    EXPECT_EQ(p.time.pendingCount(), 0);

    p.vm.enterSnapMode(); // already snapping
    EXPECT_EQ(p.callbacks, 1);

    p.vm.mouseExited(); // ignored: the flag keeps its value, nothing scheduled
    EXPECT_TRUE(p.vm.isMouseInside());
    EXPECT_EQ(p.time.pendingCount(), 0);
    p.vm.setSnapHoveredZone(SnapZone::topRight);
    EXPECT_EQ(p.vm.property("snapHoveredZone").toInt(), int(SnapZone::topRight));

    p.vm.exitSnapMode();
    EXPECT_EQ(p.vm.state(), State::closed);
    EXPECT_FALSE(p.vm.snapMode());
    EXPECT_EQ(p.vm.snapHoveredZone(), std::nullopt);
    EXPECT_EQ(p.vm.property("snapHoveredZone").toInt(), -1);
    EXPECT_EQ(p.callbacks, 2);
    p.vm.exitSnapMode();
    EXPECT_EQ(p.callbacks, 2);
}

TEST(NotchViewModel, SnapModeOnAnOpenPanelCallsBackAndExitStillCloses)
{
    Panel p;
    p.vm.open(NotchTab::Shelf);
    p.vm.scheduleIdleClose(1);
    EXPECT_EQ(p.callbacks, 1);
    p.vm.enterSnapMode();
    EXPECT_EQ(p.callbacks, 2); // state unchanged, callback all the same
    p.time.advance(5); // the idle close was cancelled
    EXPECT_EQ(p.vm.state(), State::open);
    p.vm.exitSnapMode();
    EXPECT_EQ(p.vm.state(), State::closed);
    EXPECT_EQ(p.callbacks, 3);
}

TEST(NotchViewModel, IdleCloseFiringWhileSnappingDoesNothing)
{
    Panel p;
    p.vm.open();
    p.vm.enterSnapMode();
    p.vm.scheduleIdleClose(1);
    p.time.advance(1);
    EXPECT_EQ(p.vm.state(), State::open);
    EXPECT_EQ(p.time.pendingCount(), 0);
}

TEST(NotchViewModel, OpenAndCloseInTheirTargetStateDoNotCallBack)
{
    Panel p;
    p.vm.close();
    EXPECT_EQ(p.callbacks, 0);
    p.vm.open(NotchTab::Todo);
    p.vm.open(NotchTab::Notes);
    EXPECT_EQ(p.vm.tab(), NotchTab::Notes);
    EXPECT_EQ(p.callbacks, 1);
    p.vm.close();
    p.vm.close();
    EXPECT_EQ(p.callbacks, 2);
}

TEST(NotchViewModel, BannerAndModuleGrowThePanelAndATabChangeDropsTheModulesShare)
{
    Panel p;
    p.vm.open(NotchTab::NowPlaying);
    QSignalSpy sizeSpy(&p.vm, &NotchViewModel::currentOpenSizeChanged);
    QSignalSpy memorySpy(&p.vm, &NotchViewModel::moduleMemoryChanged);
    p.vm.setBannerHeight(50);
    p.vm.setModuleExtraHeight(24);
    p.vm.setModuleMemory(2);
    EXPECT_EQ(p.vm.currentOpenSize(), QSizeF(660, 382));
    EXPECT_EQ(sizeSpy.count(), 2);

    // The same tab again (the panel reopening on it) keeps what the module asked for.
    p.vm.close();
    p.vm.open(NotchTab::NowPlaying);
    EXPECT_EQ(p.vm.moduleMemory(), QVariant(2));
    EXPECT_EQ(p.vm.currentOpenSize(), QSizeF(660, 382));

    // Another tab starts from nothing, but the banner stays; the module's share is gone by the
    // time the tab is announced.
    double heightAtTabChange = 0;
    QObject::connect(&p.vm, &NotchViewModel::tabChanged, &p.vm,
                     [&] { heightAtTabChange = p.vm.currentOpenSize().height(); });
    p.vm.setProperty("tab", int(NotchTab::Dashboard));
    EXPECT_FALSE(p.vm.moduleMemory().isValid());
    EXPECT_EQ(memorySpy.count(), 2);
    EXPECT_EQ(heightAtTabChange, 358);
    EXPECT_EQ(p.vm.currentOpenSize(), QSizeF(660, 358));

    // A module shown with its memory finds it when its tab is announced (its view is made then).
    QVariant memoryAtTabChange;
    QObject::connect(&p.vm, &NotchViewModel::tabChanged, &p.vm, [&] { memoryAtTabChange = p.vm.moduleMemory(); });
    p.vm.setModuleExtraHeight(24);
    p.vm.showModule(NotchTab::Settings, QStringLiteral("integrations"));
    EXPECT_EQ(memoryAtTabChange, QVariant(QStringLiteral("integrations")));
    EXPECT_EQ(p.vm.currentOpenSize(), QSizeF(660, 358));
    p.vm.setModuleMemory({});
    p.vm.showModule(NotchTab::Settings, QStringLiteral("tools"));
    EXPECT_EQ(p.vm.moduleMemory(), QVariant(QStringLiteral("tools")));

    // Snapping has its own size; a negative height asks for nothing.
    p.vm.setBannerHeight(-5);
    EXPECT_EQ(p.vm.currentOpenSize(), QSizeF(660, 308));
    p.vm.enterSnapMode();
    p.vm.setModuleExtraHeight(24);
    EXPECT_EQ(p.vm.currentOpenSize(), QSizeF(660, 206));
}

// While a view shows a module, a tab asked for is shown only once its module enters: until then
// the shown tab, the module's memory and extra height (so the panel's height) stay the old
// module's; going back to the tab shown before then keeps them; a slot gone with no successor
// shows the tab asked for.
TEST(NotchViewModel, ATabAskedForIsShownWithItsMemoryOnceItsModuleEnters)
{
    Panel p;
    p.vm.open(NotchTab::NowPlaying);
    auto shownSlot = std::make_unique<QObject>();
    p.vm.moduleShown(int(NotchTab::NowPlaying), shownSlot.get());
    p.vm.setModuleExtraHeight(24);
    p.vm.setModuleMemory(2);
    QSignalSpy asked(&p.vm, &NotchViewModel::tabChanged);
    QSignalSpy shown(&p.vm, &NotchViewModel::shownTabChanged);
    QSignalSpy sizes(&p.vm, &NotchViewModel::currentOpenSizeChanged);
    const auto expectShown = [&](NotchTab tab, const QVariant &memory, double height, const char *when) {
        EXPECT_EQ(p.vm.shownTab(), tab) << when;
        EXPECT_EQ(p.vm.property("shownTab").toInt(), int(tab)) << when;
        EXPECT_EQ(p.vm.moduleMemory(), memory) << when;
        EXPECT_EQ(p.vm.currentOpenSize(), QSizeF(660, height)) << when;
    };

    p.vm.showModule(NotchTab::Settings, QStringLiteral("tools"));
    EXPECT_EQ(p.vm.tab(), NotchTab::Settings);
    EXPECT_EQ(asked.count(), 1);
    expectShown(NotchTab::NowPlaying, 2, 332, "asked, not built");
    p.vm.setModuleMemory(1); // the module on show keeps its own
    p.vm.setTab(NotchTab::NowPlaying);
    expectShown(NotchTab::NowPlaying, 1, 332, "back before the switch");

    p.vm.showModule(NotchTab::Settings, QStringLiteral("tools"));
    p.vm.setTab(NotchTab::Calendar);
    p.vm.setTab(NotchTab::Settings);
    expectShown(NotchTab::NowPlaying, 1, 332, "asked again without its memory");
    auto settingsSlot = std::make_unique<QObject>();
    p.vm.moduleShown(int(NotchTab::Settings), settingsSlot.get());
    expectShown(NotchTab::Settings, QVariant(), 308, "entered");
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(sizes.count(), 1);

    // The replaced slot going changes nothing; the showing one going shows what was asked.
    shownSlot.reset();
    p.vm.showModule(NotchTab::Todo, QStringLiteral("inbox"));
    p.vm.setModuleExtraHeight(10);
    expectShown(NotchTab::Settings, QVariant(), 318, "asked while Settings shows");
    settingsSlot.reset();
    expectShown(NotchTab::Todo, QStringLiteral("inbox"), 308, "the view gone");

    // With no view showing a module, a tab asked for is shown at once.
    p.vm.setTab(NotchTab::Notes);
    expectShown(NotchTab::Notes, QVariant(), 308, "no view");
    EXPECT_EQ(p.vm.tab(), NotchTab::Notes);
    EXPECT_EQ(shown.count(), 3);
}

TEST(NotchViewModel, CurrentOpenSizeTable)
{
    struct Row {
        bool snap;
        bool banner;
        bool moduleExtra;
        double height;
    };
    const Row rows[] = {
        {true, false, false, 206}, {true, true, true, 206},   {true, true, false, 206}, {false, false, false, 308},
        {false, false, true, 332}, {false, true, false, 358}, {false, true, true, 382},
    };
    for (const Row &row : rows) {
        Panel p;
        p.vm.setBannerHeight(row.banner ? 50 : 0);
        p.vm.open(NotchTab::NowPlaying);
        p.vm.setModuleExtraHeight(row.moduleExtra ? 24 : 0);
        if (row.snap)
            p.vm.enterSnapMode();
        EXPECT_EQ(p.vm.currentOpenSize(), QSizeF(660, row.height))
            << "snap " << row.snap << " banner " << row.banner << " module " << row.moduleExtra;
        EXPECT_EQ(p.vm.property("currentOpenSize").toSizeF(), p.vm.currentOpenSize());
    }
}

TEST(NotchViewModel, NotifiesQmlOfStateAndTab)
{
    Panel p;
    QSignalSpy state(&p.vm, &NotchViewModel::stateChanged);
    QSignalSpy tab(&p.vm, &NotchViewModel::tabChanged);
    QSignalSpy inside(&p.vm, &NotchViewModel::isMouseInsideChanged);
    p.vm.openTab(int(NotchTab::System));
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(tab.count(), 1);
    EXPECT_TRUE(p.vm.property("isOpen").toBool());
    EXPECT_EQ(p.vm.property("tab").toInt(), int(NotchTab::System));
    p.vm.openTab(-1); // keeps the tab
    EXPECT_EQ(p.vm.tab(), NotchTab::System);
    p.vm.mouseEntered(true);
    p.vm.mouseExited();
    EXPECT_EQ(inside.count(), 2);
    p.vm.setProperty("menuOpen", true);
    EXPECT_TRUE(p.vm.menuOpen());
}

TEST(NotchViewModel, PendingWorkOfADiscardedViewModelDoesNothing)
{
    ManualScheduler time;
    FakeMouseButtons buttons;
    auto vm = std::make_unique<NotchViewModel>(plainGeometry(), time, buttons);
    vm->mouseEntered(true);
    vm->open();
    vm->mouseExited();
    vm->scheduleIdleClose(1);
    vm.reset();
    EXPECT_EQ(time.pendingCount(), 0);
    time.advance(5);
}
