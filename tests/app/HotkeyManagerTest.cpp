/*
 * Drives a HotkeyManager over a fake key grabber and checks which combinations it claims, when its
 * callbacks run and what it releases. A press goes into the grabber and reaches a callback only
 * when the event loop is processed, so the tests call processEvents before they expect a count to
 * change. The fake's claims, preset failures and ungrab count stand for the state of the keyboard.
 */
#include "FakeKeyGrabber.h"
#include "HotkeyManager.h"
#include "Log.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

namespace {
// `grabber` is declared before `manager`, so it is destroyed after it and is still there when the
// manager lets go of it.
class HotkeyManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        Log::setSinkForTesting([this](const QString &line) { logLines << line; });
        manager.onToggle = [this](quint32) { ++toggles; };
        manager.onScreenshot = [this] { ++screenshots; };
    }
    // The sink captures this fixture, so it must be removed before the fixture goes away.
    void TearDown() override { Log::setSinkForTesting({}); }

    FakeKeyGrabber grabber;
    HotkeyManager manager{grabber};
    QStringList logLines;
    int toggles = 0;
    int screenshots = 0;
};
}

TEST_F(HotkeyManagerTest, ClaimsControlAltCAndS)
{
    manager.registerKeys();
    const unsigned controlAlt = GlobalKeyGrabber::Control | GlobalKeyGrabber::Alt;
    ASSERT_EQ(grabber.claims.size(), 2u);
    // For Latin letters an X11 keysym equals the character code, so 0x63 is a lowercase c and 0x73
    // below is a lowercase s.
    EXPECT_EQ(grabber.claims.at(HotkeyManager::Toggle).keysym, 0x63u);
    EXPECT_EQ(grabber.claims.at(HotkeyManager::Toggle).modifiers, controlAlt);
    EXPECT_EQ(grabber.claims.at(HotkeyManager::Screenshot).keysym, 0x73u);
    EXPECT_EQ(grabber.claims.at(HotkeyManager::Screenshot).modifiers, controlAlt);
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(HotkeyManagerTest, EachPressCallsItsCallbackOnTheNextLoopTurn)
{
    manager.registerKeys();
    grabber.press(HotkeyManager::Toggle);
    grabber.press(HotkeyManager::Toggle);
    EXPECT_EQ(toggles, 0) << "callbacks must not run inside the grabber's dispatch";
    QCoreApplication::processEvents();
    // Presses queued in the same turn are not merged: two presses make two calls.
    EXPECT_EQ(toggles, 2);
    EXPECT_EQ(screenshots, 0);

    grabber.press(HotkeyManager::Screenshot);
    QCoreApplication::processEvents();
    EXPECT_EQ(screenshots, 1);
    EXPECT_EQ(toggles, 2);
}

TEST_F(HotkeyManagerTest, TakenComboLogsItsIdAndLeavesTheOtherWorking)
{
    grabber.failures[HotkeyManager::Screenshot] = 10; // BadAccess: another client holds it
    manager.registerKeys();
    EXPECT_EQ(logLines, QStringList{QStringLiteral(
                            "Halyn: global hotkey 2 registration failed (status 10) — combo may be in use")});
    EXPECT_TRUE(manager.isToggleRegistered());
    EXPECT_FALSE(manager.isScreenshotRegistered());

    grabber.press(HotkeyManager::Toggle);
    QCoreApplication::processEvents();
    EXPECT_EQ(toggles, 1);
}

TEST_F(HotkeyManagerTest, UnregisterIsHarmlessBeforeAndTwice)
{
    manager.unregister();
    EXPECT_EQ(grabber.ungrabCalls, 0);
    manager.registerKeys();
    manager.unregister();
    manager.unregister();
    EXPECT_TRUE(grabber.claims.empty());
    // One ungrab for each of the two combinations, all from the first unregister after
    // registering; the repeated call adds none.
    EXPECT_EQ(grabber.ungrabCalls, 2);
    EXPECT_FALSE(grabber.onPressed);
}

TEST_F(HotkeyManagerTest, PressQueuedBeforeDestructionIsDropped)
{
    int calls = 0;
    {
        HotkeyManager shortLived(grabber);
        shortLived.onToggle = [&calls](quint32) { ++calls; };
        shortLived.registerKeys();
        // The press is queued but the loop does not turn before the manager is destroyed, so its
        // callback is still pending at that point.
        grabber.press(HotkeyManager::Toggle);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
    // The grabber outlives this manager, so a handler left behind would call into a destroyed
    // object.
    EXPECT_FALSE(grabber.onPressed);
}

TEST_F(HotkeyManagerTest, ScreenshotComboIsClaimedOnlyWhileEnabled)
{
    manager.setScreenshotEnabled(false);
    EXPECT_TRUE(grabber.claims.empty()) << "nothing is claimed before registerKeys";
    manager.registerKeys();
    EXPECT_EQ(grabber.claims.count(HotkeyManager::Screenshot), 0u);
    EXPECT_EQ(grabber.claims.count(HotkeyManager::Toggle), 1u);

    // Once keys are registered, enabling claims the combination straight away, without another
    // registerKeys.
    manager.setScreenshotEnabled(true);
    EXPECT_EQ(grabber.claims.count(HotkeyManager::Screenshot), 1u);
    EXPECT_TRUE(manager.isScreenshotRegistered());
    // Left in the queue on purpose: it was pressed while the combination was claimed, so it still
    // counts after the disabling below. That is the single screenshot expected at the end.
    grabber.press(HotkeyManager::Screenshot);

    manager.setScreenshotEnabled(false);
    EXPECT_EQ(grabber.claims.count(HotkeyManager::Screenshot), 0u) << "released for other programs";
    EXPECT_FALSE(manager.isScreenshotRegistered());
    grabber.press(HotkeyManager::Screenshot); // reaches the other programs, not us
    QCoreApplication::processEvents();
    EXPECT_EQ(screenshots, 1);
    EXPECT_EQ(grabber.claims.count(HotkeyManager::Toggle), 1u);
}

TEST_F(HotkeyManagerTest, UnregisterReleasesACombinationThatFailedToo)
{
    grabber.failures[HotkeyManager::Toggle] = 10;
    manager.registerKeys();
    manager.unregister();
    // The real grabber still wants a failed combination (it claims it again after a keyboard
    // map change), so it must be told to forget it.
    EXPECT_EQ(grabber.ungrabCalls, 2);
}
