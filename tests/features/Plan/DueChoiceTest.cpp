/*
 * Checks how a due choice becomes a moment in a given time zone, and how choices and picked dates
 * are worded. The current time and the zone are passed in, so the results do not depend on the
 * machine's clock or zone. The cases gather around midnight and clock changes, where adding 24
 * hours gives another result than moving one calendar day.
 */
#include "DueChoice.h"

#include <gtest/gtest.h>

namespace {
// Reads the text as a wall-clock time and then attaches the zone, which keeps date and hour and
// changes the instant. The text must therefore carry no offset of its own.
QDateTime at(const char *local, const QTimeZone &zone)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(local), Qt::ISODate);
    t.setTimeZone(zone);
    return t;
}

std::string iso(const std::optional<QDateTime> &t)
{
    return t ? t->toString(Qt::ISODate).toStdString() : "none";
}
}

TEST(DueChoice, DatesInTheUsersZone)
{
    const QTimeZone berlin("Europe/Berlin");
    const QTimeZone newYork("America/New_York");
    ASSERT_TRUE(berlin.isValid() && newYork.isValid());
    const struct {
        // Held by reference, so the zones must outlive the table; both are locals declared above
        // it.
        const QTimeZone &zone;
        const char *now;
        DueChoice::Case choice;
        const char *due;
    } cases[] = {
        {berlin, "2026-06-10T19:30:00", DueChoice::Today, "2026-06-10T18:00:00+02:00"}, // already passed: no roll-over
        {berlin, "2026-06-10T23:59:00", DueChoice::Tomorrow, "2026-06-11T09:00:00+02:00"},
        {berlin, "2026-06-11T00:01:00", DueChoice::Tomorrow, "2026-06-12T09:00:00+02:00"}, // across midnight
        {berlin, "2026-06-10T08:00:00", DueChoice::NextWeek, "2026-06-17T09:00:00+02:00"},
        // Days of a clock change: calendar days, not 24 hours.
        {berlin, "2026-03-28T22:00:00", DueChoice::Tomorrow, "2026-03-29T09:00:00+02:00"},
        {berlin, "2026-03-25T10:00:00", DueChoice::NextWeek, "2026-04-01T09:00:00+02:00"},
        {newYork, "2026-11-01T00:30:00", DueChoice::Today, "2026-11-01T18:00:00-05:00"},
        {newYork, "2026-10-31T20:00:00", DueChoice::Tomorrow, "2026-11-01T09:00:00-05:00"},
        {newYork, "2026-03-07T12:00:00", DueChoice::Tomorrow, "2026-03-08T09:00:00-04:00"},
    };
    for (const auto &c : cases) {
        const auto due = DueChoice::date(c.choice, std::nullopt, at(c.now, c.zone), c.zone);
        ASSERT_TRUE(due) << c.now;
        // Turning the result into a fixed-offset time puts the offset into the text, so a wrong
        // summer-time offset fails even if the clock time is right. On 2026-11-01 New York is at
        // -04:00 at 00:30, but 18:00 that day must come out as -05:00.
        EXPECT_EQ(due->toOffsetFromUtc(due->offsetFromUtc()).toString(Qt::ISODate).toStdString(), c.due) << c.now;
    }
    // A custom time is returned as it is, without the 09:00 or 18:00 of the other choices. None
    // gives no date even when a custom time is passed along.
    const QDateTime custom = at("2026-07-01T07:15:00", berlin);
    EXPECT_EQ(iso(DueChoice::date(DueChoice::Custom, custom, at("2026-06-10T10:00:00", berlin), berlin)), iso(custom));
    EXPECT_EQ(iso(DueChoice::date(DueChoice::None, custom, at("2026-06-10T10:00:00", berlin), berlin)), "none");
}

TEST(DueChoice, SkippedAndRepeatedTimes)
{
    // Results are compared in UTC to make the offset visible: 03:00 at +02:00 is 01:00 UTC, and
    // the first 02:30 in autumn, also at +02:00, is 00:30 UTC.
    const QTimeZone berlin("Europe/Berlin");
    // 02:30 does not exist on the spring day: the first moment after the gap, 03:00.
    EXPECT_EQ(DueChoice::settingTime(QDate(2026, 3, 29), QTime(2, 30), berlin).toUTC(),
              QDateTime(QDate(2026, 3, 29), QTime(1, 0), QTimeZone::utc()));
    // 02:30 happens twice on the autumn day: the first, still in summer time.
    EXPECT_EQ(DueChoice::settingTime(QDate(2026, 10, 25), QTime(2, 30), berlin).toUTC(),
              QDateTime(QDate(2026, 10, 25), QTime(0, 30), QTimeZone::utc()));
    // By 09:00 the clocks have gone back, so the offset is +01:00 and the moment is 08:00 UTC.
    EXPECT_EQ(DueChoice::settingTime(QDate(2026, 10, 25), QTime(9, 0), berlin).toUTC(),
              QDateTime(QDate(2026, 10, 25), QTime(8, 0), QTimeZone::utc()));
}

TEST(DueChoice, TextsAndTheCustomLabel)
{
    QStringList texts;
    // The order of allCases() is part of what is tested, not just the words.
    for (const auto c : DueChoice::allCases())
        texts << DueChoice::text(c);
    EXPECT_EQ(texts, QStringList({"None", "Today", "Tomorrow", "Next week", QString::fromUtf8("Pick\u2026")}));

    const QTimeZone berlin("Europe/Berlin");
    // In December Berlin is at +01:00 and New York at -05:00, so 09:05 here is 08:05 UTC and 03:05
    // in the last check.
    const QDateTime due = at("2026-12-15T09:05:00", berlin);
    EXPECT_EQ(DueChoice::customDueLabel(std::nullopt, QLocale("en_US"), berlin), QString::fromUtf8("Pick\u2026"));
    // The character before AM is a narrow no-break space; an ordinary space would not match.
    EXPECT_EQ(DueChoice::customDueLabel(due, QLocale("en_US"), berlin), QString::fromUtf8("Dec 15, 9:05\u202fAM"));
    EXPECT_EQ(DueChoice::customDueLabel(due, QLocale("de_DE"), berlin), QString::fromUtf8("15. Dez., 09:05"));
    // Shown in the zone asked for.
    EXPECT_EQ(DueChoice::customDueLabel(due, QLocale("en_US"), QTimeZone("America/New_York")),
              QString::fromUtf8("Dec 15, 3:05\u202fAM"));
}
