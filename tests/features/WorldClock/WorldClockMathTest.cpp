/*
 * Checks the arithmetic and wording behind the world clock: the offset between two zones, the
 * difference in calendar days, the day's name, the 24-hour time and the GMT label. Each function
 * is called directly with its zones and moment, so nothing depends on the machine's own zone or
 * clock. Only the time zone data must be there, and the zone helper reports an id it lacks.
 */
#include "WorldClockMath.h"

#include <gtest/gtest.h>

namespace {
QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}
// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The test
// goes on with the invalid zone, but the failure names the id.
QTimeZone zone(const char *id)
{
    const QTimeZone z(id);
    EXPECT_TRUE(z.isValid()) << id << " is not in tzdata";
    return z;
}
}

TEST(WorldClockMath, OffsetLabelGivesHoursAndMinutesWithTheirSign)
{
    // Minutes are split into hours and a rest, and a rest of zero is left out: 779 is 12 * 60 +
    // 59, while 60 is just "+1h". The sign belongs to the whole offset, so -30 keeps its minus
    // before a zero hour.
    const std::vector<std::pair<int, QString>> cases = {
        {0, "same time"},  {60, "+1h"},      {-600, "-10h"},   {45, "+0h 45m"},   {1, "+0h 1m"},
        {779, "+12h 59m"}, {-30, "-0h 30m"}, {330, "+5h 30m"}, {-210, "-3h 30m"},
    };
    for (const auto &[minutes, label] : cases)
        EXPECT_EQ(WorldClockMath::offsetLabel(minutes), label) << minutes;
}

TEST(WorldClockMath, DayDifferenceCountsCalendarDatesOnly)
{
    // The days are the other zone's date minus the local one's, so swapping the zones turns the
    // sign.
    struct Case {
        const char *local;
        const char *other;
        QDateTime at;
        int days;
    };
    const Case cases[] = {
        // 07:00 in New York and 21:00 in Tokyo on the same day.
        {"America/New_York", "Asia/Tokyo", utc(2026, 1, 1, 12, 0), 0},
        // 23:30 on 1 January in Los Angeles is 2 January in Tokyo.
        {"America/Los_Angeles", "Asia/Tokyo", utc(2026, 1, 2, 7, 30), 1},
        {"Asia/Tokyo", "America/Los_Angeles", utc(2026, 1, 2, 7, 30), -1},
        // 23:30 at GMT-11 is 00:30 two days on at GMT+14.
        {"Pacific/Pago_Pago", "Pacific/Kiritimati", utc(2026, 1, 2, 10, 30), 2},
        {"Pacific/Kiritimati", "Pacific/Pago_Pago", utc(2026, 1, 2, 10, 30), -2},
        // Across the year's end.
        {"Europe/London", "Asia/Tokyo", utc(2025, 12, 31, 20, 0), 1},
        // The night Europe moves its clocks on: 19:30 in New York, 00:30 in London.
        {"America/New_York", "Europe/London", utc(2026, 3, 29, 23, 30), 1},
        {"Europe/London", "Europe/Paris", utc(2026, 3, 29, 12, 0), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WorldClockMath::dayDifference(zone(c.local), zone(c.other), c.at), c.days)
            << c.local << " / " << c.other << " at " << c.at.toString(Qt::ISODate).toStdString();
}

TEST(WorldClockMath, DayLabelNamesNearDaysAndCountsOthers)
{
    // Only the days next to today have names. From two days on the count is shown with its sign,
    // plus included.
    const std::vector<std::pair<int, QString>> cases = {
        {-2, "-2 days"}, {-1, "Yesterday"}, {0, "Today"}, {1, "Tomorrow"}, {2, "+2 days"},
    };
    for (const auto &[days, label] : cases)
        EXPECT_EQ(WorldClockMath::dayLabel(days), label) << days;
}

TEST(WorldClockMath, TimeStringIsTwentyFourHourWhateverTheLocale)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QTimeZone tokyo = zone("Asia/Tokyo");
    // 15:00 UTC is midnight in Tokyo, written "00:00" and not "24:00". The US locale does not
    // bring in AM or PM.
    EXPECT_EQ(WorldClockMath::timeString(tokyo, utc(2026, 1, 1, 15, 0), us), "00:00");
    EXPECT_EQ(WorldClockMath::timeString(tokyo, utc(2026, 1, 1, 12, 15), us), "21:15");
    EXPECT_EQ(WorldClockMath::timeString(tokyo, utc(2026, 1, 1, 0, 5), QLocale(QLocale::German, QLocale::Germany)),
              "09:05");
}

TEST(WorldClockMath, GmtLabelFollowsTheOffsetAtTheMoment)
{
    struct Case {
        QTimeZone zone;
        QDateTime at;
        QString label;
    };
    // One moment on each side of summer time. London moves between the two, while Kolkata has the
    // same offset all year.
    const QDateTime january = utc(2026, 1, 15, 12, 0);
    const QDateTime july = utc(2026, 7, 15, 12, 0);
    // Minutes show only when they are not zero, as in "GMT+14" against "GMT+12:45". The last two
    // zones are built from an offset in seconds, half an hour either way.
    const Case cases[] = {
        {QTimeZone::utc(), january, "GMT+0"},
        {zone("Europe/London"), july, "GMT+1"},
        {zone("Europe/London"), january, "GMT+0"},
        {zone("America/New_York"), january, "GMT-5"},
        {zone("America/St_Johns"), january, "GMT-3:30"},
        {zone("Asia/Kathmandu"), january, "GMT+5:45"},
        {zone("Asia/Kolkata"), july, "GMT+5:30"},
        {zone("Pacific/Chatham"), july, "GMT+12:45"},
        {zone("Pacific/Kiritimati"), july, "GMT+14"},
        // Less than an hour behind: the sign is the offset's, not the (zero) hours'.
        {QTimeZone(-30 * 60), january, "GMT-0:30"},
        {QTimeZone(30 * 60), january, "GMT+0:30"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WorldClockMath::gmtLabel(c.zone, c.at), c.label) << c.zone.id().toStdString();
}
