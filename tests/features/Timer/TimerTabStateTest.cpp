#include "FakeEventSound.h"
#include "FakeReminderSource.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "RemindersStore.h"
#include "TimerTabState.h"
#include "UserDefaults.h"

#include <QSignalSpy>
#include <QTimeZone>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {
using Mode = TimerTabState::Mode;

// The state is declared last because it is given pointers to the timer and the store: members are
// destroyed in reverse order, so it goes before both.
class TimerTabStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        time.setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0), QTimeZone::utc()));
        source.addList("inbox", "Reminders", "#FF0000");
        // The state is built without a timer or a store, so both must be set before a test uses
        // it.
        state.setTimer(&timer);
        state.setReminders(&store);
    }
    void addReminders(int count, const QString &prefix = "Task ")
    {
        // Id and title are the same text, so a test can find a row by the title it expects.
        for (int i = 0; i < count; ++i)
            source.addItem(prefix + QString::number(i), "inbox", prefix + QString::number(i));
    }
    QVariantMap presetRow(int row) const { return state.presets()->get(row); }
    // Collects every selected chip instead of the first, so two lit at once, or none, show up in
    // the comparison.
    QStringList selectedPresets() const
    {
        QStringList out;
        for (int i = 0; i < state.presets()->count(); ++i) {
            if (presetRow(i).value("selected").toBool())
                out.append(presetRow(i).value("label").toString());
        }
        return out;
    }
    QVariantMap taskRow(const QString &id) const { return state.taskRows()->get(state.taskRows()->indexOf(id)); }

    // Gives each test a defaults file of its own. It must come before the defaults, whose path is
    // taken from it.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    ManualScheduler time;
    FakeReminderSource source;
    RemindersStore store{source, defaults, time};
    LiveActivityCoordinator activities{time};
    FakeEventSound sound;
    TimerManager timer{&activities, time, time, sound};
    TimerTabState state;
};

TEST_F(TimerTabStateTest, ThePresetsFollowTheLengthAndStartNeedsASecond)
{
    EXPECT_EQ(state.mode(), Mode::Pomodoro);
    // The steppers start at five minutes, which is why the 5m chip is lit before anything is
    // chosen.
    EXPECT_EQ(state.customSeconds(), 300);
    EXPECT_EQ(state.durationText(), "5:00");
    EXPECT_EQ(selectedPresets(), QStringList{"5m"});
    // Each step changes just the fields it names; the others keep what earlier steps left.
    // "1:05:00" sets the minutes alone and relies on the hour from the step before.
    struct Step {
        const char *what;
        std::function<void(TimerTabState &)> act;
        QString text;
        // The text is drawn smaller from one hour up, where it gains a third group of digits.
        double pixelSize;
        bool enabled;
        // A chip is lit when the length equals it to the second: one second more than 25:00 lights
        // none. Choosing a chip replaces the whole length, hours included.
        QStringList selected;
    } steps[] = {
        {"0:25:30",
         [](auto &s) {
             s.setMinutes(25);
             s.setSeconds(30);
         },
         "25:30",
         22,
         true,
         {}},
        {"25m chip", [](auto &s) { s.choosePreset(25); }, "25:00", 22, true, {"25m"}},
        {"seconds bump", [](auto &s) { s.setSeconds(1); }, "25:01", 22, true, {}},
        {"all zero",
         [](auto &s) {
             s.setMinutes(0);
             s.setSeconds(0);
         },
         "0:00",
         22,
         false,
         {}},
        {"one second", [](auto &s) { s.setSeconds(1); }, "0:01", 22, true, {}},
        {"59:59",
         [](auto &s) {
             s.setMinutes(59);
             s.setSeconds(59);
         },
         "59:59",
         22,
         true,
         {}},
        {"1:00:00",
         [](auto &s) {
             s.setHours(1);
             s.setMinutes(0);
             s.setSeconds(0);
         },
         "1:00:00",
         16,
         true,
         {}},
        {"1:05:00", [](auto &s) { s.setMinutes(5); }, "1:05:00", 16, true, {}},
        {"1m chip", [](auto &s) { s.choosePreset(1); }, "1:00", 22, true, {"1m"}},
        {"out of range",
         [](auto &s) {
             // Each field is held to its own range: 99 hours become 23 and -4 minutes become 0,
             // giving 23:00:00.
             s.setHours(99);
             s.setMinutes(-4);
         },
         "23:00:00",
         16,
         true,
         {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act(state);
        EXPECT_EQ(state.durationText(), step.text);
        EXPECT_EQ(state.durationPixelSize(), step.pixelSize);
        EXPECT_EQ(state.startEnabled(), step.enabled);
        EXPECT_EQ(selectedPresets(), step.selected);
    }
}

TEST_F(TimerTabStateTest, StartHandsTheLengthAndTargetsToTheTimer)
{
    state.stage("Write");
    state.setMode(Mode::Timer);
    // The length starts at 5:00, so all three parts are set to zero to reach the disabled state.
    state.setHours(0);
    state.setMinutes(0);
    state.setSeconds(0);
    state.start(); // disabled at 0:00
    EXPECT_FALSE(timer.isRunning());
    state.setSeconds(10);
    state.start();
    EXPECT_TRUE(timer.isRunning());
    EXPECT_EQ(timer.duration(), 10);
    EXPECT_EQ(timer.pomodoroPhase(), TimerManager::Phase::None);
    // The staged targets are passed on whichever mode starts the run.
    EXPECT_EQ(timer.focusTargets(), QStringList{"Write"});
    EXPECT_EQ(state.focusTargets(), QStringList{"Write"}); // kept until the run ends
    // Ends the countdown so that the next start is made from an idle timer.
    timer.stop();
    state.setMode(Mode::Pomodoro);
    state.start(); // Pomodoro always starts 25 minutes, whatever the steppers hold
    // The steppers still hold ten seconds here, and the Pomodoro ignores them.
    EXPECT_EQ(timer.duration(), 1500);
    EXPECT_EQ(timer.pomodoroPhase(), TimerManager::Phase::Work);
}

TEST_F(TimerTabStateTest, SwitchingModeKeepsTheLengthAndTargets)
{
    state.setHours(1);
    state.setMinutes(2);
    state.setSeconds(3);
    state.stage("a");
    state.setMode(Mode::Timer);
    state.setMode(Mode::Pomodoro);
    state.setMode(Mode::Timer);
    // 1 × 3600 + 2 × 60 + 3 = 3723; the length is shared by both modes, not kept once for each.
    EXPECT_EQ(state.customSeconds(), 3723);
    EXPECT_EQ(state.focusTargets(), QStringList{"a"});
}

TEST_F(TimerTabStateTest, AddTrimsRefusesRepeatsBlanksAndASixthAndAlwaysEmptiesTheDraft)
{
    struct Step {
        QString draft;
        // Follows the draft alone: it shows for any text that is not blank, even for "WRITE" and
        // "sixth", which add() then refuses.
        bool plusButton;
        QStringList targets;
    } steps[] = {
        {"  Write  ", true, {"Write"}},
        {"WRITE", true, {"Write"}},
        {"   ", false, {"Write"}},
        {"\t", false, {"Write"}},
        {"", false, {"Write"}},
        {"b", true, {"Write", "b"}},
        {"c", true, {"Write", "b", "c"}},
        {"d", true, {"Write", "b", "c", "d"}},
        {"e\n", true, {"Write", "b", "c", "d", "e"}},
        {"sixth", true, {"Write", "b", "c", "d", "e"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.draft.toStdString());
        state.setDraft(step.draft);
        EXPECT_EQ(state.showsAddButton(), step.plusButton);
        state.add();
        // The draft is emptied whether or not the target was accepted.
        EXPECT_EQ(state.draft(), QString());
        EXPECT_EQ(state.focusTargets(), step.targets);
        // The hint appears with the fifth target, before a sixth is tried, and goes again when one
        // is removed.
        EXPECT_EQ(state.showsLimitHint(), step.targets.size() == 5);
    }
    EXPECT_EQ(state.limitHint(), "Up to 5 focus targets");
    EXPECT_EQ(state.chips()->count(), 5);
    // Removal compares the exact text, whereas adding treats "WRITE" as a repeat of "Write".
    state.removeTarget("c");
    EXPECT_EQ(state.focusTargets(), (QStringList{"Write", "b", "d", "e"}));
    EXPECT_FALSE(state.showsLimitHint());
    state.removeTarget("WRITE"); // exact text only
    EXPECT_EQ(state.focusTargets().size(), 4);
}

TEST_F(TimerTabStateTest, TasksOfferOpenRemindersAndPickingOnlyCopiesTheirTitles)
{
    source.addItem("r1", "inbox", "  Call Sam  ");
    source.addItem("r2", "inbox", "Pay rent");
    source.addItem("done", "inbox", "Done already", std::nullopt, true, time.now());
    EXPECT_FALSE(state.hasOpenReminders()); // not started yet
    state.appear();
    ASSERT_EQ(store.access(), RemindersStore::Access::Granted);
    EXPECT_TRUE(state.hasOpenReminders());
    EXPECT_EQ(state.taskRows()->count(), 2); // the completed one is not offered
    EXPECT_EQ(state.taskListHeight(), 60);
    // Having reminders to offer does not open the list; it must be asked for.
    EXPECT_FALSE(state.showsTaskList());
    state.toggleTasks();
    EXPECT_TRUE(state.showsTaskList());

    // Copied before any picking, so the loop at the end can show that titles and completion in the
    // source were left alone.
    const auto itemsBefore = source.items;
    // A typed target of other case picks the reminder; clicking the reminder removes it.
    state.stage("pay RENT");
    EXPECT_TRUE(taskRow("r2").value("picked").toBool());
    // Picks are matched without regard to case, so this click takes away "pay RENT" instead of
    // staging a second target.
    state.toggleTask("Pay rent");
    EXPECT_TRUE(state.focusTargets().isEmpty());
    // A title with blanks around it is picked as its trimmed text and shows as picked.
    state.toggleTask("  Call Sam  ");
    // The click passes the raw title with its blanks; it is trimmed before it is staged and again
    // when compared, otherwise the second click could not remove it.
    EXPECT_EQ(state.focusTargets(), QStringList{"Call Sam"});
    EXPECT_TRUE(taskRow("r1").value("picked").toBool());
    state.toggleTask("  Call Sam  ");
    EXPECT_TRUE(state.focusTargets().isEmpty());
    EXPECT_EQ(source.items.size(), itemsBefore.size());
    for (int i = 0; i < itemsBefore.size(); ++i) {
        EXPECT_EQ(source.items[i].title, itemsBefore[i].title);
        EXPECT_EQ(source.items[i].completed, itemsBefore[i].completed);
    }
}

TEST_F(TimerTabStateTest, FiveTargetsDimTheUnpickedRowsAndTwelveAreListed)
{
    addReminders(20);
    state.appear();
    // Twenty are open, but no more than twelve are offered.
    EXPECT_EQ(state.taskRows()->count(), 12);
    // Two rows take 60 and twelve take 132, so the height does not grow in step with the rows.
    EXPECT_EQ(state.taskListHeight(), 132);
    EXPECT_EQ(state.taskRows()->get(0).value("title").toString(), "Task 0");
    for (const char *t : {"Task 0", "a", "b", "c", "d"})
        state.stage(t);
    // At the limit, rows already picked must stay enabled, or there would be no way to free a
    // place from the list.
    EXPECT_TRUE(taskRow("Task 0").value("enabled").toBool()); // picked: can be unpicked
    EXPECT_FALSE(taskRow("Task 1").value("enabled").toBool());
    state.toggleTask("Task 1"); // a sixth is refused
    EXPECT_EQ(state.focusTargets().size(), 5);
    state.toggleTask("Task 0");
    EXPECT_EQ(state.focusTargets().size(), 4);
    // One free place enables the unpicked rows again.
    EXPECT_TRUE(taskRow("Task 1").value("enabled").toBool());
}

TEST_F(TimerTabStateTest, WithoutAccessTheStoreIsNotStartedAndTasksAreAbsent)
{
    // Must be set before appear(), which is when access is asked for.
    source.access = false;
    addReminders(2);
    state.appear();
    EXPECT_NE(store.access(), RemindersStore::Access::Granted);
    // A refusal means that not even one fetch is made, although the source holds two reminders.
    EXPECT_EQ(source.fetchCount, 0);
    state.toggleTasks();
    EXPECT_FALSE(state.hasOpenReminders());
    // Toggling is not enough to show the list, because it also needs open reminders.
    EXPECT_FALSE(state.showsTaskList());
}

TEST_F(TimerTabStateTest, TheRunsEndClearsTargetsAndClosesTheListButKeepsTheDraft)
{
    addReminders(1);
    state.appear();
    state.stage("a");
    state.toggleTasks();
    state.setMode(Mode::Timer);
    state.setSeconds(30);
    // The minutes start at 5, so they are cleared to make the run exactly 30 s.
    state.setMinutes(0);
    state.start();
    // Typed while the timer runs, so it belongs to the next run and must outlive the end of this
    // one.
    state.setDraft("half typed");
    // Ticks show on the running checklist.
    timer.toggleTarget("a");
    // Stops here if the row is missing, since the next line reads row 0.
    ASSERT_EQ(state.runningTargets()->count(), 1);
    EXPECT_TRUE(state.runningTargets()->get(0).value("ticked").toBool());
    // Lets the countdown end by itself, so the clearing below is set off by the timer and not by a
    // call on the state.
    time.advance(30);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_TRUE(state.focusTargets().isEmpty());
    EXPECT_FALSE(state.showingTasks());
    EXPECT_EQ(state.draft(), "half typed");
    EXPECT_EQ(state.runningTargets()->count(), 0);
    EXPECT_EQ(state.mode(), Mode::Timer);
    // Mode and length stay, so the same countdown can be started again at once.
    EXPECT_EQ(state.customSeconds(), 30);
}
}
