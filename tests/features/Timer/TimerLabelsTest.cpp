/*
 * Checks the text, colours and numbers the timer's faces show, mostly through tables of inputs and
 * expected results. No timer runs here: phase, pause flag, session count and times are passed
 * straight in, and a TimerLabels object is made just for the calls that go through an instance.
 * NaN is passed where a time has no usable value, and the cases require it to end as zero, or as
 * the smallest ring, so that it never reaches the screen.
 */
#include "DS.h"
#include "Format.h"
#include "TimerLabels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
using Phase = TimerManager::Phase;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(TimerLabels, TheRunningFaceNamesThePhaseAndKeepsItsColourWhilePaused)
{
    const QColor white45 = QColor::fromRgbF(1, 1, 1, 0.45f);
    // Breaks draw the sublabel in this green at 90% opacity and the accent in the unchanged green,
    // so the two colours of a break row are not interchangeable.
    QColor green90 = DS::batteryGreen();
    green90.setAlphaF(0.9f);
    struct Case {
        bool paused;
        Phase phase;
        // Focus phases already finished, so the label shows one more: 1 gives 2/4. A count of 7
        // still reads 4/4, not 8/4.
        int sessions;
        QString label;
        QString summary;
        QColor sublabel;
        QColor accent;
    } cases[] = {
        {false, Phase::None, 0, "FOCUS", "Countdown timer", white45, DS::Accent::timer()},
        {false, Phase::Work, 0, "FOCUS · 1/4", "Pomodoro · focus 1 of 4", white45, DS::Accent::timer()},
        {false, Phase::Work, 1, "FOCUS · 2/4", "Pomodoro · focus 2 of 4", white45, DS::Accent::timer()},
        {false, Phase::Work, 3, "FOCUS · 4/4", "Pomodoro · focus 4 of 4", white45, DS::Accent::timer()},
        {false, Phase::Work, 7, "FOCUS · 4/4", "Pomodoro · focus 4 of 4", white45, DS::Accent::timer()},
        {false, Phase::ShortBreak, 2, "BREAK", "Pomodoro · short break", green90, DS::batteryGreen()},
        {false, Phase::LongBreak, 4, "LONG BREAK", "Pomodoro · long break", green90, DS::batteryGreen()},
        {true, Phase::Work, 1, "PAUSED", "Pomodoro · focus 2 of 4", white45, DS::Accent::timer()},
        {true, Phase::ShortBreak, 1, "PAUSED", "Pomodoro · short break", green90, DS::batteryGreen()},
        {true, Phase::None, 0, "PAUSED", "Countdown timer", white45, DS::Accent::timer()},
    };
    for (const Case &c : cases) {
        // Three rows share the label PAUSED, so the phase number is added to tell them apart in a
        // failure.
        SCOPED_TRACE(c.label.toStdString() + " " + std::to_string(int(c.phase)));
        EXPECT_EQ(TimerLabels::runningLabel(c.paused, c.phase, c.sessions), c.label);
        // The summary takes no pause flag: a paused second focus still reads "focus 2 of 4" while
        // its label says PAUSED.
        EXPECT_EQ(TimerLabels::summaryText(c.phase, c.sessions), c.summary);
        EXPECT_EQ(TimerLabels::sublabelColor(c.phase), c.sublabel);
        EXPECT_EQ(TimerLabels::accent(c.phase), c.accent);
    }
}

TEST(TimerLabels, FractionIsTheShareLeftAndTheRingNeverVanishes)
{
    struct Case {
        double remaining;
        double duration;
        // Share left, held between 0 and 1: 2000 of 1500 gives 1 and -3 of 100 gives 0. A zero,
        // negative or NaN duration gives 0 instead of the result of a division.
        double fraction;
        // What the ring draws: the same share with a floor of 0.001, so half stays 0.5 and a
        // finished run still leaves a trace.
        double shown;
    } cases[] = {
        {750, 1500, 0.5, 0.5}, {1500, 1500, 1, 1},   {0, 1500, 0, 0.001}, {2000, 1500, 1, 1},  {10, 0, 0, 0.001},
        {10, -5, 0, 0.001},    {nan, 100, 0, 0.001}, {10, nan, 0, 0.001}, {-3, 100, 0, 0.001},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.remaining) + "/" + std::to_string(c.duration));
        const double f = TimerLabels::fraction(c.remaining, c.duration);
        EXPECT_DOUBLE_EQ(f, c.fraction);
        EXPECT_DOUBLE_EQ(TimerLabels::shownFraction(f), c.shown);
    }
    // Called directly with values that the table's fractions never reach. Comparisons with NaN are
    // false, so a plain clamp could let it through.
    EXPECT_DOUBLE_EQ(TimerLabels::shownFraction(nan), 0.001);
    EXPECT_DOUBLE_EQ(TimerLabels::shownFraction(-1), 0.001);
    EXPECT_DOUBLE_EQ(TimerLabels::shownFraction(1.3), 1);
}

TEST(TimerLabels, RemainingIsFrozenWhilePausedAndNeverNegative)
{
    // The arguments are the pause flag, the frozen time left, the end and the present. While
    // paused the frozen value alone counts, whatever the other two hold.
    EXPECT_DOUBLE_EQ(TimerLabels::remaining(true, 600.4, nan, 1e9), 600.4);
    EXPECT_EQ(TimerLabels::remaining(true, nan, nan, 0), 0);
    // While running it is end minus present, 100 - 40 = 60, and the NaN in the frozen slot is
    // ignored.
    EXPECT_DOUBLE_EQ(TimerLabels::remaining(false, nan, 100, 40), 60);
    EXPECT_EQ(TimerLabels::remaining(false, nan, 100, 140), 0);
    EXPECT_EQ(TimerLabels::remaining(false, nan, nan, 0), 0);
    EXPECT_EQ(TimerLabels::remaining(false, nan, 100, nan), 0);
}

TEST(TimerLabels, TheChecklistShowsForCountdownsAndFocusAndGrowsToFourRows)
{
    EXPECT_TRUE(TimerLabels::showsChecklist(1, Phase::None));
    EXPECT_TRUE(TimerLabels::showsChecklist(2, Phase::Work));
    EXPECT_FALSE(TimerLabels::showsChecklist(2, Phase::ShortBreak));
    EXPECT_FALSE(TimerLabels::showsChecklist(2, Phase::LongBreak));
    EXPECT_FALSE(TimerLabels::showsChecklist(0, Phase::Work));
    // Indexed by target count: 16 when empty, 20 more for each of the first three rows, 10 more
    // for the fourth, then no further growth.
    const double heights[] = {16, 36, 56, 76, 86, 86};
    for (int count = 0; count <= 5; ++count)
        EXPECT_EQ(TimerLabels::checklistHeight(count), heights[count]) << count;
}

TEST(TimerLabels, RefreshSlowsToThirtySecondsWhilePaused)
{
    TimerLabels labels;
    // The time left is frozen during a pause, so both faces can redraw far less often.
    EXPECT_EQ(labels.wingRefresh(false), 1);
    EXPECT_EQ(labels.faceRefresh(false), 0.5);
    EXPECT_EQ(labels.wingRefresh(true), 30);
    EXPECT_EQ(labels.faceRefresh(true), 30);
    // Whole seconds, truncated; the hours form from one hour up.
    EXPECT_EQ(labels.timeText(1499.9), "24:59");
    // 5399 whole seconds are 1 h 29 min 59 s; rounding up would show 1:30:00.
    EXPECT_EQ(labels.timeText(5399.5), "1:29:59");
    EXPECT_EQ(labels.timeText(0), "0:00");
}

// The dashboard's focus-timer tile: its remaining time, phase and first two targets.
TEST(TimerLabels, TheTileShowsTheRemainingTimeThePhaseAndTwoTargets)
{
    TimerLabels labels;
    EXPECT_EQ(labels.timeText(59), "0:59");
    EXPECT_EQ(labels.timeText(3725), "1:02:05");
    EXPECT_EQ(labels.timeText(nan), "0:00");
    EXPECT_EQ(labels.timeText(-4), "0:00");
    // Far beyond any integer type, so the expected text is taken from the formatter itself, which
    // ties the two together without fixing a string.
    EXPECT_EQ(labels.timeText(1e300), Format::asPlaybackTime(1e300));
    const struct {
        bool paused;
        Phase phase;
        const char *label;
    } phases[] = {
        {true, Phase::Work, "Paused"},       {true, Phase::None, "Paused"},           {false, Phase::Work, "Focus"},
        {false, Phase::ShortBreak, "Break"}, {false, Phase::LongBreak, "Long Break"}, {false, Phase::None, "Focus"},
    };
    for (const auto &c : phases) {
        EXPECT_EQ(TimerLabels::tilePhaseLabel(c.paused, c.phase), c.label) << c.label;
        // The instance call takes the phase as a plain int and must agree with the static one.
        EXPECT_EQ(labels.tilePhase(c.paused, int(c.phase)), c.label) << c.label;
    }
    // A phase from QML out of range reads as the nearest.
    EXPECT_EQ(labels.tilePhase(false, 9), "Long Break");
    EXPECT_EQ(labels.tilePhase(false, -1), "Focus");

    // The third target is cut off, and "Gone" makes no row because it is ticked without being a
    // target.
    const QVariantList rows = labels.tileTargets({"Write", "Read", "Rest"}, {"Read", "Gone"});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).toMap(), QVariantMap({{"text", "Write"}, {"done", false}}));
    EXPECT_EQ(rows.at(1).toMap(), QVariantMap({{"text", "Read"}, {"done", true}}));
    EXPECT_TRUE(labels.tileTargets({}, {"Read"}).isEmpty());
}
}
