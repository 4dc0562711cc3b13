/*
 * Checks the texts and colours derived from a meeting's start, its end and the current time. The
 * cases share one meeting, 14:30 to 15:00 in Berlin, and move the current time around it, mostly
 * to both sides of a boundary. The join window is the common rule: the wing text, the banner's
 * colours and the timeline countdown switch at the same 120 seconds.
 */
#include "MeetingLabels.h"

#include "DS.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {
const QTimeZone berlin("Europe/Berlin");
const QDateTime start(QDate(2026, 3, 10), QTime(14, 30), berlin);
const QDateTime end = start.addSecs(30 * 60);
}

TEST(MeetingLabels, JoinWindowOpens120SecondsAheadAndClosesAtTheEnd)
{
    // The window includes its opening and excludes its end: 120 s ahead is in, 1799 s after the
    // start is in, and 1800 s, the end itself, is out.
    const struct {
        qint64 offset; // seconds from the start
        bool joinable;
    } cases[] = {{-121, false}, {-120, true}, {0, true}, {30 * 60 - 1, true}, {30 * 60, false}};
    for (const auto &c : cases)
        EXPECT_EQ(MeetingLabels::isJoinable(start, end, start.addSecs(c.offset)), c.joinable) << c.offset;
}

TEST(MeetingLabels, WingCountdownAndBannerSubtitle)
{
    // Minutes are rounded down: 239 s gives 3 and 90 s gives 1. The wing turns to Join at 120 s
    // while the subtitle keeps counting until less than a minute is left. Neither switches to
    // hours, so 75 minutes stay "75m".
    const struct {
        qint64 before; // seconds before the start
        const char *wing;
        const char *subtitle;
    } cases[] = {
        {3 * 60 + 59, "3m", "in 3 min"},
        {2 * 60 + 59, "2m", "in 2 min"},
        {121, "2m", "in 2 min"},
        {120, "Join", "in 2 min"},
        {90, "Join", "in 1 min"},
        {60, "Join", "in 1 min"},
        {59, "Join", "Starting now"},
        {0, "Join", "In progress"},
        {59 * 60 + 59, "59m", "in 59 min"},
        {61 * 60, "61m", "in 61 min"},
        {75 * 60, "75m", "in 75 min"},
        {-30 * 60, "0m", "In progress"}, // at the end: over, not joinable
    };
    for (const auto &c : cases) {
        // A negative value lies after the start: -30 * 60 is 15:00, the meeting's end.
        const QDateTime at = start.addSecs(-c.before);
        EXPECT_EQ(MeetingLabels::wingCountdown(start, end, at), QString(c.wing)) << c.before;
        EXPECT_EQ(MeetingLabels::bannerSubtitle(start, at), QString(c.subtitle)) << c.before;
    }
}

TEST(MeetingLabels, RowLabelInTwoLocales)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // Under an hour the label counts minutes, 3545 s giving "in 59m"; from exactly 3600 s it shows
    // the clock time. That time alone follows the locale, the words stay the same in both.
    const struct {
        qint64 before;
        const char *english;
        const char *german;
    } cases[] = {
        {0, "Now", "Now"},
        {3 * 60 + 5, "in 3m", "in 3m"},
        {59 * 60 + 5, "in 59m", "in 59m"},
        {60 * 60, "2:30\u00A0PM", "14:30"},
        {5 * 3600, "2:30\u00A0PM", "14:30"},
        {-31 * 60, "Starting now", "Starting now"}, // ended, waiting for the next refresh
    };
    for (const auto &c : cases) {
        const QDateTime at = start.addSecs(-c.before);
        EXPECT_EQ(MeetingLabels::rowLabel(start, end, at, berlin, us), QString::fromUtf8(c.english)) << c.before;
        EXPECT_EQ(MeetingLabels::rowLabel(start, end, at, berlin, de), QString::fromUtf8(c.german)) << c.before;
    }
}

TEST(MeetingLabels, TheBannersRingSubtitleAndRimTurnGreenTogether)
{
    const QColor calendar("#3366ff");
    // One second before the window, its opening, the start, and the end, where the look must
    // already be back to normal.
    for (qint64 before : {121, 120, 0, -30 * 60}) {
        const QVariantMap look = MeetingLabels::bannerLook(start, end, calendar, start.addSecs(-before));
        const bool on = look.value("joinable").toBool();
        EXPECT_EQ(on, before <= 120 && before > -30 * 60) << before;
        EXPECT_EQ(look.value("accent").value<QColor>(), on ? DS::batteryGreen() : calendar) << before;
        EXPECT_EQ(look.value("ringOpacity").toDouble() > 0, on) << before;
        EXPECT_EQ(look.value("subtitleColor").value<QColor>(), on ? DS::batteryGreen() : DS::textSecondary()) << before;
        // rgb() leaves the alpha out, so the rim may be translucent and still count as green.
        EXPECT_EQ(look.value("rimTop").value<QColor>().rgb() == DS::batteryGreen().rgb(), on) << before;
    }
}

TEST(MeetingLabels, GlowIsSteadyUnderReduceMotionAndPulsesWithinItsBoundsOtherwise)
{
    double low = 1, high = 0;
    // 600 steps of 0.05 cover a span of 30. low starts at 1 and high at 0 so that the first sample
    // replaces both.
    for (int i = 0; i < 600; ++i) {
        const double t = 8.0e8 + i * 0.05;
        EXPECT_EQ(MeetingLabels::glowOpacity(t, true), 0.5);
        const double o = MeetingLabels::glowOpacity(t, false);
        low = std::min(low, o);
        high = std::max(high, o);
    }
    // The first pair keeps the pulse inside 0.3 to 0.65, the second demands that it comes within
    // 0.01 of both ends.
    EXPECT_GE(low, 0.3);
    EXPECT_LE(high, 0.65);
    EXPECT_LT(low, 0.31); // it really pulses
    EXPECT_GT(high, 0.64);
}

TEST(MeetingLabels, TimelineTimeIsSecondsSince2001)
{
    EXPECT_EQ(MeetingLabels::dateOf(0), QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
    const MeetingLabels labels;
    // Turns Unix milliseconds into seconds since 2001 and steps back 120 s, the opening of the
    // join window. One second earlier is 121 s ahead, which reads "2m".
    const double time = (start.toMSecsSinceEpoch() - 978307200000LL) / 1000.0 - 120;
    EXPECT_EQ(labels.countdown(start, end, time), "Join");
    EXPECT_EQ(labels.countdown(start, end, time - 1), "2m");
}
