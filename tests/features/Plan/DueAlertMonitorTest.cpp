#include "DueAlertMonitor.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

namespace {
class CountingMonitor : public DueAlertMonitor {
public:
    using DueAlertMonitor::DueAlertMonitor;
    int checks = 0;

protected:
    void check() override { ++checks; }
};
}

TEST(DueAlertMonitor, StartChecksNowAndEveryThirtySecondsUntilInvalidated)
{
    ManualScheduler scheduler;
    CountingMonitor monitor(nullptr, scheduler);
    monitor.start();
    monitor.start(); // already running: nothing more
    EXPECT_EQ(monitor.checks, 1);
    EXPECT_TRUE(monitor.isTimerRunning());
    scheduler.advance(60);
    EXPECT_EQ(monitor.checks, 3);

    monitor.invalidateTimer();
    monitor.invalidateTimer();
    scheduler.advance(60);
    EXPECT_EQ(monitor.checks, 3);
    EXPECT_FALSE(monitor.isTimerRunning());

    monitor.start(); // a wake starts it again
    EXPECT_EQ(monitor.checks, 4);
    EXPECT_TRUE(monitor.isTimerRunning());
}
