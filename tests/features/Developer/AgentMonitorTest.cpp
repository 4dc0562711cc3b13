#include "AgentMonitor.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

namespace {
class CountingSource final : public AgentSessionSource {
public:
    explicit CountingSource(int &refreshes, bool available) : m_refreshes(refreshes), m_available(available) {}
    bool isAvailable() const override { return m_available; }
    void refresh() override { ++m_refreshes; }

private:
    int &m_refreshes;
    bool m_available;
};
}

TEST(AgentMonitor, RefreshesAtOnceThenEveryThreeSecondsAcrossSleepAndWake)
{
    ManualScheduler scheduler;
    int refreshes = 0;
    AgentMonitor monitor(std::make_unique<CountingSource>(refreshes, true), nullptr, scheduler);
    monitor.start();
    EXPECT_EQ(refreshes, 1);
    monitor.wake(); // already running: no second timer, no extra refresh
    scheduler.advance(6.0);
    EXPECT_EQ(refreshes, 3);

    monitor.sleep();
    EXPECT_FALSE(monitor.isTimerRunning());
    scheduler.advance(9.0);
    EXPECT_EQ(refreshes, 3);

    monitor.wake();
    EXPECT_EQ(refreshes, 4);
    EXPECT_TRUE(monitor.isTimerRunning());
    monitor.flush();
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST(AgentMonitor, NothingToWatchMeansNoTimerAtAll)
{
    ManualScheduler scheduler;
    int refreshes = 0;
    AgentMonitor monitor(std::make_unique<CountingSource>(refreshes, false), nullptr, scheduler);
    monitor.start();
    monitor.wake();
    EXPECT_FALSE(monitor.isTimerRunning());
    EXPECT_EQ(scheduler.pendingCount(), 0);
    EXPECT_EQ(refreshes, 0);
}
