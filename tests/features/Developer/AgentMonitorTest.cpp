#include "AgentMonitor.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

namespace {
class CountingMonitor : public AgentMonitor {
public:
    using AgentMonitor::AgentMonitor;
    int refreshes = 0;

protected:
    void refresh() override { ++refreshes; }
};
}

TEST(AgentMonitor, StartRefreshesAtOnceThenEveryThreeSecondsUntilInvalidated)
{
    ManualScheduler scheduler;
    CountingMonitor monitor(nullptr, scheduler);
    monitor.start();
    EXPECT_EQ(monitor.refreshes, 1);
    monitor.start(); // already running: no second timer, no extra refresh
    scheduler.advance(6.0);
    EXPECT_EQ(monitor.refreshes, 3);

    monitor.invalidateTimer();
    EXPECT_FALSE(monitor.isTimerRunning());
    scheduler.advance(9.0);
    EXPECT_EQ(monitor.refreshes, 3);

    monitor.start(); // a wake starts it again
    EXPECT_EQ(monitor.refreshes, 4);
    EXPECT_TRUE(monitor.isTimerRunning());
}
