/*
 * Runs a DueAlertMonitor on a real RemindersStore and LiveActivityCoordinator, with a fake
 * reminder source, a fake sound and a hand-driven clock. Items put into the source reach the
 * monitor once the store starts or refreshes; the results are read from the sounds played, the
 * current activity and the count of remembered alert keys. Time stands still until the scheduler
 * is advanced, so the two-minute alert window and the ten-second display can be tested at their
 * edges. The later tests cover when the monitor's timer may run at all: access, sleep and open
 * dated reminders decide it.
 */
#include "DueAlertMonitor.h"
#include "FakeEventSound.h"
#include "FakeReminderSource.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "UserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class DueAlertMonitorTest : public testing::Test {
protected:
    void SetUp() override
    {
        scheduler.setNow(QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC));
        source.addList("L", "Reminders");
    }
    QDateTime now() const { return scheduler.now(); }
    // A positive number is how late the reminder is, a negative one how far ahead: -5 gives a due
    // time 5000 ms after now. Completed items also get a completion time of now, open ones none.
    void due(const QString &id, double secondsBeforeNow, const QString &title = "Task", bool completed = false)
    {
        source.addItem(id, "L", title, now().addMSecs(qint64(-secondsBeforeNow * 1000)), completed,
                       completed ? std::optional(now()) : std::nullopt);
    }
    // Gives an empty string when no activity is shown, so a test that must tell the two apart
    // checks current() first.
    QString shownTitle() const
    {
        const auto current = activities.current();
        return current ? current->trailing.properties.value("title").toString() : QString();
    }

    QTemporaryDir dir;
    // Declaration order matters here: the store is built from source, defaults and scheduler, and
    // the monitor from the store, activities and sound. Destruction runs the other way, so the
    // monitor goes before what it points to.
    UserDefaults defaults{dir.filePath("defaults.json")};
    ManualScheduler scheduler;
    LiveActivityCoordinator activities{scheduler};
    FakeReminderSource source;
    FakeEventSound sound;
    RemindersStore store{source, defaults, scheduler};
    DueAlertMonitor monitor{&store, &activities, scheduler, scheduler, sound};
};
}

TEST_F(DueAlertMonitorTest, AlertsFromTheDueMomentForTwoMinutes)
{
    due("at", 0, "At the check");
    // With "missed" below this marks the end of the window: 119 s late still alerts, exactly 120 s
    // late does not.
    due("late", 119, "119 s late");
    due("missed", 120, "Too late");
    due("future", -5, "Not yet");
    due("done", 10, "Ticked off", true);
    source.addItem("undated", "L", "No date");
    store.start();
    monitor.start();
    EXPECT_EQ(sound.played, QStringList({"alarm-clock-elapsed", "alarm-clock-elapsed"}));
    EXPECT_EQ(monitor.alertedCount(), 2);
    // The same reminder is never announced twice for one due time.
    scheduler.advance(30);
    // After 30 s "future" is 25 s late and gives the third sound; "at" is still inside its window
    // at 30 s late but stays silent because it was already alerted.
    EXPECT_EQ(sound.played.size(), 3); // "future" fell due in between
}

TEST_F(DueAlertMonitorTest, TwoInOneCheckShowTheLaterTitleForTenSeconds)
{
    due("a", 5, "First");
    due("b", 3, "Second");
    store.start();
    monitor.start();
    // Each reminder gets its own sound, but they share one activity under the id "task-due", so
    // only one title can be seen.
    EXPECT_EQ(sound.played.size(), 2);
    ASSERT_TRUE(activities.current());
    EXPECT_EQ(activities.current()->id, "task-due");
    EXPECT_EQ(activities.current()->priority, 78);
    EXPECT_EQ(activities.current()->wingWidth, 78);
    EXPECT_FALSE(activities.current()->onTap);
    EXPECT_EQ(shownTitle(), "Second");
    // Stops just short of the ten seconds; the next 0.2 s brings the total to 10.1 s and crosses
    // the end.
    scheduler.advance(9.9);
    EXPECT_TRUE(activities.current());
    scheduler.advance(0.2);
    EXPECT_FALSE(activities.current());
}

TEST_F(DueAlertMonitorTest, AMovedDueDateAlertsAgain)
{
    due("a", 1);
    store.start();
    monitor.start();
    EXPECT_EQ(sound.played.size(), 1);
    // Changes the due time under the same id. After the first 30 s it is still 10 s ahead, so
    // nothing sounds; after the second it is 20 s past and alerts although this reminder was
    // announced before.
    source.items[0].due = now().addSecs(40);
    store.refresh();
    scheduler.advance(30);
    EXPECT_EQ(sound.played.size(), 1);
    scheduler.advance(30);
    EXPECT_EQ(sound.played.size(), 2);
}

TEST(DueAlertMonitorKey, WholeSecondsSince1970CutTowardZero)
{
    RemindersStore::Reminder r;
    r.id = "L/x.ics";
    r.due = QDateTime::fromMSecsSinceEpoch(1500, Qt::UTC);
    // 1500 ms is cut to 1 and -1500 ms to -1, where rounding down would give -2. The double hyphen
    // further down is the separator followed by the minus sign.
    EXPECT_EQ(DueAlertMonitor::alertKey(r), "L/x.ics-1");
    r.due = QDateTime::fromMSecsSinceEpoch(-1500, Qt::UTC);
    EXPECT_EQ(DueAlertMonitor::alertKey(r), "L/x.ics--1");
    r.due = QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(DueAlertMonitor::alertKey(r), "L/x.ics-0");
}

TEST_F(DueAlertMonitorTest, MoreThanTwoHundredKeysAreForgotten)
{
    for (int i = 0; i < 80; ++i)
        due(QString("r%1").arg(i), 1);
    store.start();
    monitor.start();
    EXPECT_EQ(monitor.alertedCount(), 80);
    // Each moved due date is a new key.
    const auto moveFirst = [this](int n) {
        for (int i = 0; i < n; ++i)
            source.items[i].due = now().addSecs(29);
        store.refresh();
        scheduler.advance(30);
    };
    moveFirst(80);
    EXPECT_EQ(monitor.alertedCount(), 160);
    moveFirst(40);
    EXPECT_EQ(monitor.alertedCount(), 200); // 200 are kept
    // One key more than 200 clears the whole set instead of dropping the oldest. The sounds up to
    // here add up to 80 + 80 + 40 + 1 = 201, so clearing it does not itself replay anything.
    moveFirst(1);
    EXPECT_EQ(monitor.alertedCount(), 0); // the 201st empties the set
    EXPECT_EQ(sound.played.size(), 201);
    scheduler.advance(30);
    // After these 30 s the reminders are 31, 61 or 91 s late depending on when they were last
    // moved, all below 120, and with their keys gone they count as new.
    EXPECT_GT(sound.played.size(), 201); // those still in their window are announced again
}

TEST_F(DueAlertMonitorTest, WithoutAccessNothingRunsUntilGranted)
{
    due("a", 1);
    source.access = false;
    store.start();
    monitor.start();
    EXPECT_FALSE(monitor.isTimerRunning());
    EXPECT_EQ(scheduler.pendingCount(), 0);
    EXPECT_TRUE(sound.played.isEmpty());
    EXPECT_FALSE(activities.current());

    source.access = true;
    // Only the store is started again. The monitor was started while access was refused and has to
    // pick up the change from the store, start its timer and check at once.
    store.start();
    EXPECT_TRUE(monitor.isTimerRunning());
    EXPECT_EQ(sound.played.size(), 1);
}

TEST_F(DueAlertMonitorTest, TicksOnlyWhileADatedReminderIsOpen)
{
    source.addItem("undated", "L", "No date");
    store.start();
    monitor.start();
    // A second start must not add a second timer; the pending count of 1 further down would show
    // it.
    monitor.start();
    EXPECT_FALSE(monitor.isTimerRunning());

    // Ten minutes ahead is far outside the alert window, yet an open reminder with a date is
    // enough to keep the timer running.
    due("a", -600);
    store.refresh();
    EXPECT_TRUE(monitor.isTimerRunning());
    EXPECT_EQ(scheduler.pendingCount(), 1);

    monitor.sleep();
    EXPECT_EQ(scheduler.pendingCount(), 0);
    store.refresh();
    EXPECT_FALSE(monitor.isTimerRunning()); // asleep: the store's changes start nothing
    monitor.wake();
    EXPECT_TRUE(monitor.isTimerRunning());

    store.toggle(store.reminders().first()); // ticked off: nothing left to watch
    EXPECT_FALSE(monitor.isTimerRunning());
    monitor.flush();
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(DueAlertMonitorTest, StartsTheStoreAndChecksWhenItHasLoaded)
{
    due("a", 1);
    source.holdFetches = true;
    // The store has not been started here, so the monitor has to do it. With the fetch held back,
    // access is already granted while no reminders are there, and the first check must wait for
    // the answer.
    monitor.start();
    EXPECT_EQ(store.access(), RemindersStore::Access::Granted);
    EXPECT_TRUE(sound.played.isEmpty());
    source.answerFetches();
    EXPECT_EQ(sound.played.size(), 1);
}
