/*
 * Checks a button that needs two clicks: the first arms it and starts a three second timer, the
 * second confirms. Time moves only through the manual scheduler, so the limit can be tested
 * exactly and without waiting.
 */
#include "design/ConfirmPillState.h"

#include "ManualScheduler.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {
class ConfirmPillStateTest : public testing::Test {
protected:
    // Declared before the pill, so it is built first and destroyed last; the pill still needs it
    // when cancelling its timer.
    ManualScheduler scheduler;
    ConfirmPillState pill{scheduler};
    QSignalSpy confirmed{&pill, &ConfirmPillState::confirmed};
};
}

TEST_F(ConfirmPillStateTest, SecondClickWithinThreeSecondsPerformsOnce)
{
    EXPECT_EQ(pill.toolTip(), "Requires a second click to confirm");
    pill.click();
    EXPECT_TRUE(pill.armed());
    EXPECT_EQ(pill.toolTip(), "Click again to confirm");
    scheduler.advance(2);
    pill.click();
    EXPECT_EQ(confirmed.count(), 1);
    EXPECT_FALSE(pill.armed());
    // Confirming must also cancel the timer, not just disarm.
    EXPECT_EQ(scheduler.pendingCount(), 0);
    scheduler.advance(10);
    EXPECT_FALSE(pill.armed());
    EXPECT_EQ(confirmed.count(), 1);
}

TEST_F(ConfirmPillStateTest, DisarmsByItselfAfterThreeSeconds)
{
    QSignalSpy armedChanges(&pill, &ConfirmPillState::armedChanged);
    pill.click();
    scheduler.advance(2.999);
    EXPECT_TRUE(pill.armed());
    scheduler.advance(0.001);
    EXPECT_FALSE(pill.armed());
    // One change for arming and one for the timeout.
    EXPECT_EQ(armedChanges.count(), 2);
    // Clicks more than 3 s apart never perform: the next click only arms again.
    pill.click();
    EXPECT_TRUE(pill.armed());
    EXPECT_EQ(confirmed.count(), 0);
    EXPECT_EQ(scheduler.pendingCount(), 1);
    scheduler.advance(3);
    EXPECT_FALSE(pill.armed());
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST(ConfirmPillState, DestroyedPillIsNeverCalledBack)
{
    ManualScheduler scheduler;
    {
        ConfirmPillState pill(scheduler);
        pill.click();
    }
    EXPECT_EQ(scheduler.pendingCount(), 0);
    // A callback left behind would run now, on a destroyed pill.
    scheduler.advance(5);
}
