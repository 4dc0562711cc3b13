/*
 * Checks what callers may count on when they schedule delayed or repeated work and hold its
 * handle. Tests move the manual scheduler's clock with advance() and can assert exact instants,
 * while the Qt one runs on the event loop and is checked by waiting for a condition. The typed
 * suite at the end runs one body over both, with passUntil() hiding how time passes. Losing,
 * overwriting or cancelling a handle stops its task; detach() lets it run on.
 */
#include "ManualScheduler.h"

#include <gtest/gtest.h>

TEST(ManualScheduler, RunsDueWorkInOrderIncludingWorkScheduledOnTheWay)
{
    ManualScheduler s;
    QStringList log;
    TaskHandle b = s.after(0.5, [&] { log << "b"; });
    TaskHandle a = s.after(0.2, [&] { log << "a"; });
    TaskHandle chained;
    // "c" runs at 0.3 and schedules "d" for 0.3 + 0.1 = 0.4, within the same advance to 0.45, so
    // the delay counts from the callback's own due time. The handle goes to an outer variable, as
    // a local one would cancel "d" when the callback returns.
    TaskHandle c = s.after(0.3, [&] {
        log << "c";
        chained = s.after(0.1, [&] { log << "d"; });
    });
    s.advance(0.45);
    EXPECT_EQ(log, (QStringList{"a", "c", "d"}));
    s.advance(0.05);
    EXPECT_EQ(log.last(), "b");
    EXPECT_EQ(s.pendingCount(), 0);
}

TEST(ManualScheduler, HandlesCancelOnResetAndReassignment)
{
    ManualScheduler s;
    int fired = 0;
    {
        TaskHandle h = s.after(1, [&] { ++fired; });
    }
    TaskHandle h = s.after(1, [&] { fired += 10; });
    // Overwriting the handle cancels the task worth 10, as leaving the scope did for the one worth
    // 1; the distinct amounts make the sum tell which task ran.
    h = s.after(2, [&] { fired += 100; });
    s.advance(5);
    EXPECT_EQ(fired, 100);
    EXPECT_FALSE(h.isActive());
}

TEST(ManualScheduler, RepeatsEveryIntervalUntilCancelled)
{
    ManualScheduler s;
    int ticks = 0;
    TaskHandle h = s.every(0.4, [&] { ++ticks; });
    // Ticks fall at 0.4 and 0.8; the next, at 1.2, is reached by the later advance of 0.2.
    s.advance(1.0);
    EXPECT_EQ(ticks, 2);
    const double before = s.monotonic();
    s.advance(0.2);
    EXPECT_EQ(ticks, 3);
    EXPECT_NEAR(s.monotonic() - before, 0.2, 1e-9);
    h.cancel();
    s.advance(5);
    EXPECT_EQ(ticks, 3);
}

#include <QTest>

// Real timers: the test waits for their events on the loop (a few milliseconds), never sleeps.
TEST(QtScheduler, RunsOnceRepeatsAndNeverRunsCancelledWork)
{
    QtScheduler s;
    QStringList log;
    TaskHandle cancelled = s.after(0.001, [&] { log << "cancelled"; });
    TaskHandle once = s.after(0.002, [&] { log << "once"; });
    int ticks = 0;
    TaskHandle repeat = s.every(0.001, [&] { ++ticks; });
    TaskHandle sentinel = s.after(0.02, [&] { log << "sentinel"; });
    cancelled.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("sentinel") && ticks >= 3; }, 5000));
    EXPECT_EQ(log, (QStringList{"once", "sentinel"}));
    EXPECT_FALSE(once.isActive());
    EXPECT_TRUE(repeat.isActive());
    repeat = TaskHandle(); // overwriting cancels
    const int stopped = ticks;
    // Due after ten of the repeat's 1 ms intervals, so a timer still running would have raised the
    // count.
    TaskHandle later = s.after(0.01, [&] { log << "later"; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("later"); }, 5000));
    EXPECT_EQ(ticks, stopped);
}

TEST(QtScheduler, TimersOfASecondOrMoreAreCoarse)
{
    const std::pair<double, Qt::TimerType> cases[] = {
        {0.15, Qt::PreciseTimer}, {0.999, Qt::PreciseTimer}, {1.0, Qt::CoarseTimer}, {30.0, Qt::CoarseTimer}};
    for (const auto &[seconds, type] : cases)
        EXPECT_EQ(QtScheduler::timerTypeFor(seconds), type) << seconds;
}

// The promises every Scheduler keeps, checked on the test one and on the real one alike: time
// passes by advance() on the first, on the event loop (waiting for a condition) on the second.
namespace {
struct OnManualScheduler {
    ManualScheduler scheduler;
    static constexpr double kDelay = 0.5;
    bool passUntil(const std::function<bool()> &done)
    {
        scheduler.advance(kDelay);
        return done();
    }
};
struct OnQtScheduler {
    QtScheduler scheduler;
    static constexpr double kDelay = 0.005;
    bool passUntil(const std::function<bool()> &done) { return QTest::qWaitFor(done, 5000); }
};

template <typename Time>
class SchedulerContract : public ::testing::Test {
protected:
    Time time;
};
using Schedulers = ::testing::Types<OnManualScheduler, OnQtScheduler>;
TYPED_TEST_SUITE(SchedulerContract, Schedulers);
}

TYPED_TEST(SchedulerContract, ADetachedTaskRunsOnceAtItsTimeAndIsThenFreed)
{
    int runs = 0;
    // The closure takes the only strong reference, so the weak pointer expires when the closure is
    // destroyed.
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    TaskHandle handle =
        this->time.scheduler.after(TypeParam::kDelay, [&runs, captured = std::move(captured)] { ++runs; });
    handle.detach();
    EXPECT_FALSE(handle.isActive());
    // Freed once run: what the task holds goes with it.
    ASSERT_TRUE(this->time.passUntil([&] { return runs == 1 && watch.expired(); }));
    EXPECT_EQ(runs, 1);

    // Cancelled ones are freed as well, without running.
    auto kept = std::make_shared<int>(0);
    std::weak_ptr<int> keptWatch = kept;
    TaskHandle cancelled = this->time.scheduler.after(TypeParam::kDelay, [&runs, kept = std::move(kept)] { ++runs; });
    cancelled.cancel();
    int sentinel = 0;
    // Scheduled last with the same delay, so once it has run the cancelled task's time has come
    // too.
    TaskHandle after = this->time.scheduler.after(TypeParam::kDelay, [&] { ++sentinel; });
    ASSERT_TRUE(this->time.passUntil([&] { return sentinel == 1 && keptWatch.expired(); }));
    EXPECT_EQ(runs, 1);
}
