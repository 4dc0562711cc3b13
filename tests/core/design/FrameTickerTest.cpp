#include "design/FrameTicker.h"

#include "ManualScheduler.h"
#include "design/Motion.h"

#include <gtest/gtest.h>

TEST(FrameTicker, DeliversAbsoluteTimeOncePerIntervalOnlyWhileRunning)
{
    ManualScheduler scheduler;
    QList<double> frames;
    FrameTicker ticker(0.05, [&](double t) { frames.append(t); }, scheduler, scheduler);
    EXPECT_EQ(scheduler.pendingCount(), 0);
    const double start = Motion::referenceSeconds(scheduler.now());

    ticker.setRunning(true);
    ASSERT_EQ(frames.size(), 1); // the picture is right at once
    EXPECT_DOUBLE_EQ(frames[0], start);
    scheduler.advance(0.2);
    ASSERT_EQ(frames.size(), 5);
    EXPECT_NEAR(frames.last() - start, 0.2, 1e-6);

    ticker.setRunning(false);
    EXPECT_EQ(scheduler.pendingCount(), 0);
    scheduler.advance(1);
    EXPECT_EQ(frames.size(), 5);

    ticker.setRunning(true);
    ticker.setInterval(0.5);
    EXPECT_EQ(scheduler.pendingCount(), 1);
    scheduler.advance(1);
    EXPECT_EQ(frames.size(), 5 + 1 + 1 + 2);
}
