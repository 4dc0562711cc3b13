/*
 * Drives a repeating timer from a scheduler that is advanced by hand and also supplies the current
 * time, so frames can be counted and timed exactly. One test covers plain intervals, restarts and
 * interval changes; the other covers intervals aligned to the clock. Both read the pending count
 * to see that a stopped ticker leaves nothing scheduled.
 */
#include "design/FrameTicker.h"

#include "ManualScheduler.h"
#include "design/Motion.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

TEST(FrameTicker, DeliversAbsoluteTimeOncePerIntervalOnlyWhileRunning)
{
    ManualScheduler scheduler;
    QList<double> frames;
    FrameTicker ticker(
        0.05, [&](double t) { frames.append(t); }, scheduler, scheduler);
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
    // A new interval while running delivers a frame at once and replaces the pending one, hence
    // the sum below: one frame from starting, one from this call, two in the next second.
    ticker.setInterval(0.5);
    EXPECT_EQ(scheduler.pendingCount(), 1);
    scheduler.advance(1);
    EXPECT_EQ(frames.size(), 5 + 1 + 1 + 2);
}

TEST(FrameTicker, AlignedFramesFallOnEachMinuteAndNeverBeforeIt)
{
    ManualScheduler scheduler;
    scheduler.setNow(QDateTime(QDate(2026, 3, 1), QTime(10, 0, 20), QTimeZone::utc()));
    QList<QTime> frames;
    const auto at = [&](double t) {
        const QTime time =
            QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).addMSecs(qint64(t * 1000)).time();
        // Cutting to whole seconds rounds down, so a frame slightly before 10:01 would read
        // 10:00:59 and fail.
        return QTime(time.hour(), time.minute(), time.second());
    };
    FrameTicker ticker(
        60, [&](double t) { frames.append(at(t)); }, scheduler, scheduler);
    ticker.setAligned(true);
    ticker.setRunning(true);
    // From 10:00:20 the first whole minute is 40 s away, not a full interval.
    scheduler.advance(39.9);
    EXPECT_EQ(frames, QList<QTime>({QTime(10, 0, 20)}));
    scheduler.advance(0.1);
    scheduler.advance(120);
    EXPECT_EQ(frames, QList<QTime>({QTime(10, 0, 20), QTime(10, 1), QTime(10, 2), QTime(10, 3)}));
    EXPECT_EQ(scheduler.pendingCount(), 1);

    ticker.setRunning(false);
    EXPECT_EQ(scheduler.pendingCount(), 0);
    scheduler.advance(600);
    EXPECT_EQ(frames.size(), 4);
}
