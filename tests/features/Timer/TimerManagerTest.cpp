/*
 * Drives a timer manager through starts, pauses, skips, stops and phase ends by hand-moved time,
 * and checks its state, its chimes and its posted notice. The fixture passes one ManualScheduler
 * in both time roles: advance() moves the clock and runs what falls due, while setNow() moves the
 * clock alone, which is how a suspend is played. A running phase ends through a single pending
 * completion. Most tests finish with expectConsistent(), which states what must hold together
 * while idle, paused or running.
 */
#include "FakeEventSound.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "TimerManager.h"

#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <functional>

namespace {
using Phase = TimerManager::Phase;

// Members are public because the lambdas in the cycle test reach the fixture through a
// TimerManagerTest reference, which protected access would not allow from the derived test class.
// Each test gets a fresh fixture.
class TimerManagerTest : public testing::Test {
public:
    // A fixed UTC moment keeps the date arithmetic independent of the machine's clock and time
    // zone.
    void SetUp() override { time.setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0), QTimeZone::utc())); }

    bool noticePosted() const
    {
        // Looks for the timer's own id instead of counting, so another activity could not pass for
        // its notice.
        for (const auto &a : activities.activities()) {
            if (a.id == QLatin1String("timer"))
                return true;
        }
        return false;
    }
    double left() const { return timer.remaining(time.now()); }
    // Runs the pending completion: the time left passes, and the next turn.
    void finishPhase()
    {
        // The length is asked of the timer, so the same step ends a 1500 s focus, a 300 s short
        // break or a 900 s long break.
        time.advance(left());
        time.advance(0);
    }

    // The states every operation must leave behind.
    void expectConsistent() const
    {
        SCOPED_TRACE("invariants");
        // Idle means that everything belonging to a run is gone. The duration is left out on
        // purpose, because stop() keeps it.
        if (!timer.isRunning()) {
            EXPECT_FALSE(timer.isPaused());
            EXPECT_FALSE(timer.endDate());
            EXPECT_FALSE(timer.pausedRemaining());
            EXPECT_FALSE(timer.hasPendingCompletion());
            EXPECT_EQ(timer.pomodoroPhase(), Phase::None);
            EXPECT_EQ(timer.completedSessions(), 0);
            EXPECT_TRUE(timer.focusTargets().isEmpty());
            EXPECT_TRUE(timer.completedTargets().isEmpty());
            EXPECT_FALSE(noticePosted());
        } else if (timer.isPaused()) {
            // A paused run has no fixed end, just the frozen time left. No completion may stay
            // queued, or the chime would sound during the pause.
            EXPECT_FALSE(timer.endDate());
            EXPECT_TRUE(timer.pausedRemaining());
            EXPECT_FALSE(timer.hasPendingCompletion());
            EXPECT_TRUE(noticePosted());
        } else {
            // A running phase is the reverse of a paused one: an end date and a queued completion,
            // and no frozen value.
            EXPECT_TRUE(timer.endDate());
            EXPECT_FALSE(timer.pausedRemaining());
            EXPECT_TRUE(timer.hasPendingCompletion());
            EXPECT_TRUE(noticePosted());
        }
        // Ticks must be a subset of the run's targets in every state, so nothing ticked in an
        // earlier run may linger.
        for (const QString &ticked : timer.completedTargets())
            EXPECT_TRUE(timer.focusTargets().contains(ticked));
        EXPECT_GE(left(), 0);
    }

    // Declaration order matters: the coordinator and the timer are built with references to the
    // members above them, and destruction in reverse order removes the timer first.
    ManualScheduler time;
    LiveActivityCoordinator activities{time};
    FakeEventSound sound;
    TimerManager timer{&activities, time, time, sound};
};

TEST_F(TimerManagerTest, APomodoroCycleRunsFocusAndBreaksInTurnAndChimesAtEveryEnd)
{
    const QStringList targets{"Write", "Read"};
    timer.startPomodoro(targets);
    timer.toggleTarget("Write");
    // Each row acts on the state the row before it left, so the rows can't be reordered or run
    // alone.
    struct Row {
        const char *step;
        std::function<void(TimerManagerTest &)> act;
        Phase phase;
        // Counts finished focus phases, so it rises when a focus ends and stays the same when a
        // short break does.
        int sessions;
        double duration;
        // A running total since the start, not the chimes of this step: nine rows with eight ends
        // give 8 in the last.
        int chimes;
        bool writeTicked;
    } rows[] = {
        {"start", [](auto &) {}, Phase::Work, 0, 1500, 0, true},
        {"focus 1 ends", [](auto &t) { t.finishPhase(); }, Phase::ShortBreak, 1, 300, 1, true},
        {"break ends", [](auto &t) { t.finishPhase(); }, Phase::Work, 1, 1500, 2, true},
        {"focus 2 ends", [](auto &t) { t.finishPhase(); }, Phase::ShortBreak, 2, 300, 3, true},
        {"break ends", [](auto &t) { t.finishPhase(); }, Phase::Work, 2, 1500, 4, true},
        {"focus 3 ends", [](auto &t) { t.finishPhase(); }, Phase::ShortBreak, 3, 300, 5, true},
        {"break ends", [](auto &t) { t.finishPhase(); }, Phase::Work, 3, 1500, 6, true},
        {"focus 4 ends", [](auto &t) { t.finishPhase(); }, Phase::LongBreak, 4, 900, 7, true},
        // The long break's end starts the count again and clears the ticks; the targets stay.
        {"long break ends", [](auto &t) { t.finishPhase(); }, Phase::Work, 0, 1500, 8, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.step);
        row.act(*this);
        EXPECT_TRUE(timer.isRunning());
        EXPECT_EQ(timer.pomodoroPhase(), row.phase);
        EXPECT_EQ(timer.completedSessions(), row.sessions);
        EXPECT_EQ(timer.duration(), row.duration);
        // The next phase starts with its whole length at the moment the former one ends.
        EXPECT_DOUBLE_EQ(left(), row.duration);
        EXPECT_EQ(sound.played.size(), row.chimes);
        EXPECT_EQ(timer.focusTargets(), targets);
        EXPECT_EQ(timer.completedTargets().contains("Write"), row.writeTicked);
        EXPECT_EQ(time.pendingCount(), 1); // one completion, no ticking
        expectConsistent();
    }
    for (const QString &name : sound.played)
        EXPECT_EQ(name, QStringLiteral("alarm-clock-elapsed"));
}

TEST_F(TimerManagerTest, SkippingEndsThePhaseAtOnceWithoutAChime)
{
    struct Case {
        const char *name;
        // Sets where the skip happens: 3 with no break means six skips, which land in the fourth
        // focus with three sessions counted.
        int focusDone; // focus phases finished before the skip
        bool inBreak; // skip during the break that follows them
        bool paused;
        Phase next;
        int sessions;
    } cases[] = {
        {"focus 4 → long break", 3, false, false, Phase::LongBreak, 4},
        {"short break → focus, count kept", 1, true, false, Phase::Work, 1},
        {"paused focus → break, unpaused", 0, false, true, Phase::ShortBreak, 1},
        {"paused long break → focus", 4, true, true, Phase::Work, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        timer.startPomodoro({});
        // Every turn skips a focus and then its break, except that the last break is kept when the
        // case wants to skip from there. With 4 and inBreak, seven skips end in the long break.
        for (int i = 0; i < c.focusDone; ++i) {
            timer.skipPhase();
            if (i + 1 < c.focusDone || c.inBreak == false)
                timer.skipPhase(); // past the break as well
        }
        if (c.inBreak) {
            // Stops the test if the setup did not land in a break, since the results below would
            // then mean nothing.
            ASSERT_NE(timer.pomodoroPhase(), Phase::Work);
        }
        if (c.paused) {
            // Lets part of the phase pass, so the pause holds a partial time that the skip must
            // drop.
            time.advance(10);
            timer.pause();
        }
        timer.skipPhase();
        EXPECT_EQ(timer.pomodoroPhase(), c.next);
        EXPECT_EQ(timer.completedSessions(), c.sessions);
        EXPECT_FALSE(timer.isPaused());
        // The sound is not cleared between cases, so this covers every skip made so far, including
        // those of the setup.
        EXPECT_TRUE(sound.played.isEmpty());
        expectConsistent();
        // The timer is shared by all cases; stopping brings it back to idle before the next start.
        timer.stop();
        expectConsistent();
    }
}

TEST_F(TimerManagerTest, SkipDoesNothingForACountdown)
{
    timer.startCountdown(60, {});
    timer.skipPhase();
    // A countdown has no phase that could follow, so the skip must neither end it nor change the
    // time left.
    EXPECT_EQ(timer.pomodoroPhase(), Phase::None);
    EXPECT_DOUBLE_EQ(left(), 60);
    expectConsistent();
}

TEST_F(TimerManagerTest, PauseFreezesTheTimeLeftAndResumeEndsThatMuchLater)
{
    timer.startCountdown(1000, {});
    time.advance(399.6);
    // Attached after the start, so it counts just what pause and resume emit.
    QSignalSpy durationSpy(&timer, &TimerManager::durationChanged);
    timer.pause();
    EXPECT_TRUE(timer.isPaused());
    // 1000 - 399.6 = 600.4 seconds.
    EXPECT_DOUBLE_EQ(left(), 600.4);
    expectConsistent();
    // Frozen for any date, and a pause while paused changes nothing.
    time.advance(5000);
    timer.pause();
    EXPECT_DOUBLE_EQ(left(), 600.4);
    EXPECT_DOUBLE_EQ(timer.remaining(time.now().addYears(1)), 600.4);
    EXPECT_TRUE(sound.played.isEmpty());
    timer.resume();
    // The new end is counted from the moment of resuming: 600.4 s from now, not the original end,
    // which has long passed.
    EXPECT_EQ(*timer.endDate(), time.now().addMSecs(600400));
    // The duration stays that of the whole run, so the share left is still measured against 1000
    // after a resume.
    EXPECT_EQ(timer.duration(), 1000);
    EXPECT_EQ(durationSpy.count(), 0);
    expectConsistent();
    // Stops 0.1 s short of the end and then crosses it, which pins the completion to the resumed
    // end.
    time.advance(600.3);
    EXPECT_TRUE(timer.isRunning());
    time.advance(0.1);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(sound.played.size(), 1);
    expectConsistent();
}

TEST_F(TimerManagerTest, OperationsOutOfTurnChangeNothing)
{
    timer.pause();
    timer.resume();
    timer.skipPhase();
    timer.toggleTarget("x");
    EXPECT_FALSE(timer.isRunning());
    // Calls on an idle timer must not post a notice either.
    EXPECT_EQ(activities.count(), 0);
    expectConsistent();
    timer.startCountdown(30, {});
    timer.resume(); // not paused
    EXPECT_FALSE(timer.isPaused());
    expectConsistent();
}

TEST_F(TimerManagerTest, AStartDuringARunReplacesItWithOneCompletionPending)
{
    timer.startPomodoro({"a"});
    time.advance(100);
    timer.startCountdown(20, {"b"});
    // The first run's completion was withdrawn; two here would let the old end cut the new run
    // short.
    EXPECT_EQ(time.pendingCount(), 1);
    EXPECT_EQ(activities.count(), 1);
    EXPECT_EQ(timer.pomodoroPhase(), Phase::None);
    EXPECT_EQ(timer.focusTargets(), QStringList{"b"});
    time.advance(20);
    EXPECT_EQ(sound.played.size(), 1);
    EXPECT_FALSE(timer.isRunning());
    // The replaced focus had 1400 s left, so this goes well past its end.
    time.advance(2000); // the replaced run's end never comes
    EXPECT_EQ(sound.played.size(), 1);
    expectConsistent();
}

TEST_F(TimerManagerTest, AZeroCountdownPostsThenChimesAndTearsDownOnTheNextTurn)
{
    // A negative length is treated as zero.
    for (double seconds : {0.0, -5.0}) {
        SCOPED_TRACE(seconds);
        sound.played.clear();
        timer.startCountdown(seconds, {"t"});
        // The completion is not run inside the start call, so the caller still sees a running
        // timer with its notice before the next turn ends it.
        EXPECT_TRUE(timer.isRunning());
        EXPECT_TRUE(noticePosted());
        EXPECT_EQ(left(), 0);
        EXPECT_TRUE(sound.played.isEmpty());
        time.advance(0);
        EXPECT_EQ(sound.played, QStringList{"alarm-clock-elapsed"});
        EXPECT_EQ(sound.alarms, sound.played) << "the end rings as an alarm, not as feedback";
        // Both lists are emptied between the two lengths, because the check above compares them as
        // wholes.
        sound.alarms.clear();
        EXPECT_FALSE(timer.isRunning());
        expectConsistent();
    }
}

TEST_F(TimerManagerTest, StopKeepsTheDurationAndRemovesTheNotice)
{
    timer.startPomodoro({"a", "b"});
    timer.toggleTarget("a");
    time.advance(30);
    timer.stop();
    // The length of the stopped run remains readable, although its targets, phase and notice are
    // gone.
    EXPECT_EQ(timer.duration(), 1500);
    EXPECT_EQ(activities.count(), 0);
    EXPECT_TRUE(sound.played.isEmpty());
    expectConsistent();
    // Far past the 1470 s that were left, to show that stopping withdrew the completion.
    time.advance(3000);
    EXPECT_TRUE(sound.played.isEmpty());
}

TEST_F(TimerManagerTest, TheNoticeIsTheTimersOwn)
{
    timer.startCountdown(90, {});
    ASSERT_EQ(activities.count(), 1);
    const LiveActivity a = activities.activities().first();
    EXPECT_EQ(a.id, QStringLiteral("timer"));
    EXPECT_EQ(a.priority, 60);
    EXPECT_EQ(a.wingWidth, 66);
    EXPECT_FALSE(a.onTap);
    EXPECT_TRUE(a.leading.source.toString().endsWith("pomodoro/TimerActivityLeading.qml"));
    EXPECT_TRUE(a.trailing.source.toString().endsWith("pomodoro/TimerActivityTrailing.qml"));
    // The notice's view gets the timer itself, not a copy of its values, so it can follow later
    // changes.
    EXPECT_EQ(a.leading.properties.value("timer").value<QObject *>(), &timer);
    timer.pause();
    timer.resume();
    // Pausing and resuming must keep to the one notice instead of adding another.
    EXPECT_EQ(activities.count(), 1);
}

TEST_F(TimerManagerTest, RemainingIsNeverNegative)
{
    timer.startCountdown(10, {});
    EXPECT_EQ(timer.remaining(time.now().addSecs(3600)), 0);
    // There is no upper limit: five seconds before the start, 10 s still to run read as 15. Just
    // the lower end is held at 0, also for an invalid date.
    EXPECT_DOUBLE_EQ(timer.remaining(time.now().addSecs(-5)), 15);
    EXPECT_EQ(timer.remaining(QDateTime()), 0);
    // Past the end, before the completion has run, it stays at 0.
    time.setNow(time.now().addSecs(60));
    EXPECT_EQ(left(), 0);
}

TEST_F(TimerManagerTest, AfterSuspendTheOverdueEndCompletesOnceAtWake)
{
    timer.startPomodoro({});
    time.advance(1500 - 600); // 10 min left
    // Suspended for an hour: the wall clock moves on, the scheduler's does not.
    time.setNow(time.now().addSecs(3600));
    EXPECT_EQ(sound.played.size(), 0);
    // The clock is past the end but the queued completion has not run. The wake makes it due, and
    // it runs on the next turn.
    timer.wake();
    time.advance(0);
    EXPECT_EQ(sound.played.size(), 1);
    EXPECT_EQ(timer.pomodoroPhase(), Phase::ShortBreak);
    EXPECT_EQ(timer.completedSessions(), 1);
    // The break gets its full 300 s from the wake; the 50 minutes overdue are not taken off it or
    // spent on later phases.
    EXPECT_DOUBLE_EQ(left(), 300); // the break begins now, nothing caught up
    time.advance(299);
    EXPECT_EQ(sound.played.size(), 1);
    expectConsistent();
    // A wake with time still left, or while paused or idle, changes nothing.
    timer.wake();
    // A wake with one second left must not queue a second completion, or the end would chime
    // twice.
    EXPECT_EQ(time.pendingCount(), 1);
    time.advance(1);
    EXPECT_EQ(sound.played.size(), 2);
    timer.pause();
    timer.wake();
    EXPECT_FALSE(timer.hasPendingCompletion());
    timer.stop();
    timer.wake();
    EXPECT_EQ(time.pendingCount(), 0);
}

TEST(TimerTargets, NormalizedTargetsTrimDropBlanksAndRepeatsAndStopAtTheCap)
{
    // Repeats are found without regard to case, accented letters included, and the first spelling
    // wins: "Write" stays and "write" goes.
    struct Case {
        QStringList in;
        int cap;
        QStringList out;
    } cases[] = {
        {{"  Write ", "write", "", "Read"}, 5, {"Write", "Read"}},
        {{"a", "b", "c", "d", "e", "f"}, 5, {"a", "b", "c", "d", "e"}},
        {{"\n\t", " ", "x"}, 5, {"x"}},
        {{"ÉTÉ", "été"}, 5, {"ÉTÉ"}},
        {{"a", "A", "b"}, 1, {"a"}},
        {{}, 5, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TimerManager::normalizedTargets(c.in, c.cap), c.out) << c.in.join('|').toStdString();
}

TEST_F(TimerManagerTest, ToggleTargetTicksOnlyTheRunsOwnTargets)
{
    timer.startCountdown(60, {"Write", "Read"});
    QSignalSpy spy(&timer, &TimerManager::completedTargetsChanged);
    timer.toggleTarget("write"); // case matters
    timer.toggleTarget("Other");
    EXPECT_TRUE(timer.completedTargets().isEmpty());
    EXPECT_EQ(spy.count(), 0);
    timer.toggleTarget("Read");
    // Unlike the comparison when targets are normalized, a tick needs the exact text. A second
    // toggle takes it back, and each real change signals once, giving two in all.
    EXPECT_EQ(timer.completedTargetList(), QStringList{"Read"});
    timer.toggleTarget("Read");
    EXPECT_TRUE(timer.completedTargets().isEmpty());
    EXPECT_EQ(spy.count(), 2);
    expectConsistent();
}
}
