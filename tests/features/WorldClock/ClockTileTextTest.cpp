/*
 * Checks the clock tile's time, date and place texts against fixed moments, zones and locales. The
 * free functions take the moment and zone as arguments, so their results can be written out as
 * literals. The QML wrapper takes only a number of seconds and uses the system's zone, so it is
 * compared with the free functions instead.
 */
#include "ClockTileText.h"

#include "JsonCoding.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ClockTileText;

TEST(ClockTileText, ClockShowsTwentyFourHoursEvenInATwelveHourLocale)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime at = QDateTime(QDate(2026, 12, 15), QTime(9, 5, 42), berlin);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(clockTime(at, berlin, us), "09:05");
    EXPECT_EQ(clockDate(at, berlin, us), "Tue 15 Dec");
    EXPECT_EQ(clockDate(at, berlin, QLocale(QLocale::German, QLocale::Germany)), "Di. 15 Dez.");
    // The date changes at local midnight, not UTC's.
    const QDateTime late = QDateTime(QDate(2026, 12, 15), QTime(23, 30), QTimeZone::utc());
    // Berlin is one hour ahead of UTC in December, so 23:30 on the 15th is already 00:30 on the
    // 16th there.
    EXPECT_EQ(clockDate(late, berlin, us), "Wed 16 Dec");
    EXPECT_EQ(clockTime(late, berlin, us), "00:30");
}

TEST(ClockTileText, PlaceNamesAndWorldTimes)
{
    // The name is the last piece between slashes that is not empty, with underscores as spaces. An
    // id of slashes alone has no such piece and comes back whole.
    EXPECT_EQ(placeName("America/Argentina/Buenos_Aires"), "Buenos Aires");
    EXPECT_EQ(placeName("Europe/Berlin"), "Berlin");
    EXPECT_EQ(placeName("Etc_Zone"), "Etc Zone");
    EXPECT_EQ(placeName("UTC"), "UTC");
    EXPECT_EQ(placeName("Europe//"), "Europe");
    EXPECT_EQ(placeName("//"), "//");
    const QDateTime at(QDate(2026, 1, 14), QTime(20, 30), QTimeZone::utc());
    const QTimeZone berlin("Europe/Berlin");
    const QLocale c(QLocale::C);
    // 20:30 UTC is 05:30 the next morning in Tokyo (+9h) and 21:30 in Berlin (+1h), so the two
    // results cannot be confused.
    EXPECT_EQ(worldTime("Asia/Tokyo", at, berlin, c), "05:30");
    // A zone nobody knows shows the fallback's time.
    EXPECT_EQ(worldTime("Atlantis/Lost_City", at, berlin, c), "21:30");
    EXPECT_EQ(worldTime("", at, berlin, c), "21:30");
}

// QML hands in a timeline's time (seconds since 2001 UTC); one that is not finite is that moment.
TEST(ClockTileText, TheQmlRulesReadATimelinesTime)
{
    const ClockTileTextQml rules;
    const QDateTime at(QDate(2026, 1, 14), QTime(20, 30), QTimeZone::utc());
    const double time = double(at.toMSecsSinceEpoch() - JsonCoding::kReferenceDateMSecs) / 1000;
    // Read from the machine, so the expected texts below are computed, not literal.
    const QTimeZone local = QTimeZone::systemTimeZone();
    EXPECT_EQ(rules.clockTime(time), clockTime(at, local));
    EXPECT_EQ(rules.clockDate(time), clockDate(at, local));
    EXPECT_EQ(rules.worldTime("Asia/Tokyo", time), worldTime("Asia/Tokyo", at, local));
    const QDateTime reference = QDateTime::fromMSecsSinceEpoch(JsonCoding::kReferenceDateMSecs, QTimeZone::utc());
    EXPECT_EQ(rules.clockDate(std::numeric_limits<double>::quiet_NaN()), clockDate(reference, local));
    EXPECT_EQ(rules.placeName("Asia/Tokyo"), "Tokyo");
}
