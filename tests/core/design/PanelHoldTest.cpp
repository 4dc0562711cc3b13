#include "FakeMouseButtons.h"
#include "ManualScheduler.h"
#include "NotchViewModel.h"
#include "design/PanelHold.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace {
NotchGeometry plainGeometry()
{
    return NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt});
}
}

// A menu finds the panel it holds open through its window; the hold ends however the menu
// does: closed, or destroyed while it shows (a module replaced under an open menu).
TEST(PanelHold, HoldsThePanelOfItsWindowUntilLetGoOrGone)
{
    ManualScheduler time;
    FakeMouseButtons buttons;
    NotchViewModel vm(plainGeometry(), time, buttons);
    QQuickWindow window;
    vm.showIn(&window);
    ASSERT_EQ(NotchViewModel::shownIn(&window), &vm);
    QQuickItem item(window.contentItem());

    PanelHold menu;
    menu.setItem(&item);
    menu.setHeld(true);
    EXPECT_TRUE(vm.menuOpen());
    menu.setHeld(false);
    EXPECT_FALSE(vm.menuOpen());

    auto other = std::make_unique<PanelHold>();
    other->setItem(&item);
    other->setHeld(true);
    menu.setHeld(true);
    other.reset(); // gone while showing: only its own hold ends
    EXPECT_TRUE(vm.menuOpen());
    menu.setHeld(false);
    EXPECT_FALSE(vm.menuOpen());

    // Outside a panel's window, or without an item, a hold does nothing.
    QQuickWindow elsewhere;
    QQuickItem stray(elsewhere.contentItem());
    PanelHold lone;
    lone.setItem(&stray);
    lone.setHeld(true);
    PanelHold bare;
    bare.setHeld(true);
    EXPECT_FALSE(vm.menuOpen());
}

TEST(PanelHold, AWindowForgetsAViewModelThatIsGone)
{
    ManualScheduler time;
    FakeMouseButtons buttons;
    QQuickWindow window;
    auto vm = std::make_unique<NotchViewModel>(plainGeometry(), time, buttons);
    vm->showIn(&window);
    QQuickItem item(window.contentItem());
    PanelHold menu;
    menu.setItem(&item);
    menu.setHeld(true);
    vm.reset();
    EXPECT_EQ(NotchViewModel::shownIn(&window), nullptr);
    menu.setHeld(false); // nothing to release, and nothing crashes

    // A new panel in the same window takes its place.
    NotchViewModel next(plainGeometry(), time, buttons);
    next.showIn(&window);
    EXPECT_EQ(NotchViewModel::shownIn(&window), &next);
}
