#include "DueAlertMonitor.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

namespace {
class CountingReminders final : public DueReminderSource {
public:
    CountingReminders(int &checks, bool available) : m_checks(checks), m_available(available) {}
    bool isAvailable() const override { return m_available; }
    void checkDue() override { ++m_checks; }

private:
    int &m_checks;
    bool m_available;
};
}

TEST(DueAlertMonitor, ChecksNowAndEveryThirtySecondsPausedAcrossSleep)
{
    ManualScheduler scheduler;
    int checks = 0;
    DueAlertMonitor monitor(std::make_unique<CountingReminders>(checks, true), nullptr, scheduler);
    monitor.start();
    monitor.start(); // already running: nothing more
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(monitor.isTimerRunning());
    scheduler.advance(60);
    EXPECT_EQ(checks, 3);

    monitor.sleep();
    monitor.sleep();
    scheduler.advance(60);
    EXPECT_EQ(checks, 3);
    EXPECT_FALSE(monitor.isTimerRunning());

    monitor.wake();
    EXPECT_EQ(checks, 4);
    EXPECT_TRUE(monitor.isTimerRunning());
}

TEST(DueAlertMonitor, NoRemindersToWatchMeansNoTimer)
{
    ManualScheduler scheduler;
    int checks = 0;
    DueAlertMonitor monitor(std::make_unique<CountingReminders>(checks, false), nullptr, scheduler);
    monitor.start();
    monitor.wake();
    EXPECT_FALSE(monitor.isTimerRunning());
    EXPECT_EQ(scheduler.pendingCount(), 0);
    EXPECT_EQ(checks, 0);
}
