/*
 * Drives the zone picker against a real WorldClockStore with fake zones, a manual clock and
 * defaults in a temporary folder. The picker searches the store with its query, leaves out zones
 * already stored and shows the rest as a list model. Adding a zone goes through the picker to the
 * store, and a change in the store comes back as changed rows. Most checks therefore change the
 * query or the store, then read the model, the note shown in place of rows, or the signals.
 */
#include "TimeZonePicker.h"

#include "FakeTimeZones.h"
#include "ManualScheduler.h"
#include "UserDefaults.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QStringList ids(const QList<WorldClockZone> &zones)
{
    QStringList list;
    for (const WorldClockZone &zone : zones)
        list << zone.id;
    return list;
}

// Reads the ids through the model's roles as a QML view would, finding the role by its name so
// that its number does not matter here.
QStringList shown(const TimeZoneResults &results)
{
    QStringList list;
    for (int row = 0; row < results.rowCount(); ++row)
        list << results.data(results.index(row), results.roleNames().key("zoneId")).toString();
    return list;
}

// The order of the members matters: the folder must exist before the defaults take a path in it,
// and it is destroyed after them.
class TimeZonePickerTest : public ::testing::Test {
protected:
    // A July noon, so zones with northern summer time are on it unless a test moves the clock.
    void SetUp() override { scheduler.setNow(QDateTime(QDate(2026, 7, 15), QTime(12, 0), QTimeZone::utc())); }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    FakeTimeZones zones;
    ManualScheduler scheduler;
};
}

TEST(TimeZonePickerMatches, KeepSearchOrderWithoutStoredZones)
{
    const QList<WorldClockZone> found = {{"A/One"}, {"B/Two"}, {"C/Three"}, {"D/Four"}};
    // A stored zone that the search did not find, X/Else here, has no effect. What is left keeps
    // the order of the search, not that of the store.
    EXPECT_EQ(ids(TimeZonePicker::matches({{"C/Three"}, {"A/One"}, {"X/Else"}}, found)),
              QStringList({"B/Two", "D/Four"}));
    EXPECT_EQ(ids(TimeZonePicker::matches({}, found)), ids(found));
}

TEST_F(TimeZonePickerTest, ResultsFollowTheQueryAndTheStoreRowByRow)
{
    WorldClockStore store(defaults, zones, scheduler);
    TimeZonePicker picker(&store, scheduler);
    // Watches each insert, removal and reset the model announces and aborts the test when they do
    // not fit its rows.
    QAbstractItemModelTester tester(picker.results(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Works the rows out afresh from the store and the query, so rows the model updated step by
    // step are compared with a full rebuild.
    const auto expected = [&] { return ids(TimeZonePicker::matches(store.entries(), store.search(picker.query()))); };

    EXPECT_EQ(shown(*picker.results()), expected());
    // London is among the clocks a store without a saved value starts with.
    EXPECT_FALSE(shown(*picker.results()).contains("Europe/London"));
    // The order makes the list narrow, widen, empty and refill: "ne" brings back rows "new" had
    // dropped, and "zzz" leaves none.
    for (const char *query : {"new", "ne", "new y", "", "europe", "a", "zzz", "argentina", "  "}) {
        picker.setQuery(query);
        EXPECT_EQ(shown(*picker.results()), expected()) << query;
    }

    // Adding keeps the query; after every hit is added the list is empty ("No match").
    picker.setQuery("argentina");
    // A copy, since the list shrinks with every zone added in the loop.
    const QStringList hits = shown(*picker.results());
    ASSERT_GT(hits.size(), 3);
    for (const QString &hit : hits) {
        picker.add(hit);
        EXPECT_EQ(picker.query(), "argentina");
        EXPECT_EQ(shown(*picker.results()), expected());
    }
    EXPECT_EQ(picker.results()->count(), 0);

    // The query is still "argentina", so the zone removed from the store turns up again as the
    // only row.
    store.remove(hits.at(1));
    EXPECT_EQ(shown(*picker.results()), QStringList({hits.at(1)}));
}

TEST_F(TimeZonePickerTest, RowsCarryCityRegionAndTheOffsetNowOrNoneForAnUnreadableId)
{
    zones.ids =
        QList<QByteArray>{"Europe/London", "Mars/Olympus_Mons", "Asia/Kolkata", "America/Argentina/Buenos_Aires"};
    // A saved empty list. Without it the store would start with its default clocks, and London
    // would be missing from the rows.
    defaults.setData(WorldClockStore::key, "[]");
    WorldClockStore store(defaults, zones, scheduler);
    TimeZonePicker picker(&store, scheduler);
    const TimeZoneResults &results = *picker.results();
    const auto value = [&](int row, const QByteArray &role) {
        return results.data(results.index(row), results.roleNames().key(role)).toString();
    };
    ASSERT_EQ(shown(results),
              QStringList({"America/Argentina/Buenos_Aires", "Asia/Kolkata", "Europe/London", "Mars/Olympus_Mons"}));
    EXPECT_EQ(value(0, "city"), "Buenos Aires");
    EXPECT_EQ(value(0, "region"), "America");
    EXPECT_EQ(value(0, "gmt"), "GMT-3");
    EXPECT_EQ(value(1, "gmt"), "GMT+5:30");
    EXPECT_EQ(value(2, "gmt"), "GMT+1");
    EXPECT_EQ(value(3, "city"), "Olympus Mons");
    EXPECT_EQ(value(3, "gmt"), "");
    // The same row now gives the winter offset: the label follows the scheduler's time.
    scheduler.setNow(QDateTime(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc()));
    EXPECT_EQ(value(2, "gmt"), "GMT+0");

    // Listed, but the store will not keep a zone it cannot read.
    picker.add("Mars/Olympus_Mons");
    EXPECT_TRUE(store.entries().isEmpty());
}

// Return: the first zone listed is added and the picker is done; nothing listed, or a first
// zone the store refuses, adds nothing and leaves the picker open.
TEST_F(TimeZonePickerTest, AddFirstAddsTheFirstListedZoneAndIsDoneOnlyWhenItWasStored)
{
    zones.ids = QList<QByteArray>{"Mars/Olympus_Mons", "Europe/Paris", "Europe/Berlin", "Asia/Tokyo"};
    defaults.setData(WorldClockStore::key, "[]");
    WorldClockStore store(defaults, zones, scheduler);
    TimeZonePicker picker(&store, scheduler);
    QSignalSpy done(&picker, &TimeZonePicker::done);
    const auto stored = [&] {
        QStringList list;
        for (const WorldClockEntry &entry : store.entries())
            list << entry.timeZoneID;
        return list;
    };

    // Both European zones match. Berlin comes first because the list is sorted by city, although
    // Paris stands first in the ids above.
    picker.setQuery("europe");
    picker.addFirst();
    EXPECT_EQ(stored(), QStringList({"Europe/Berlin"}));
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(picker.query(), "europe");

    // The first query lists nothing. The second lists only the Mars zone, which the store refuses.
    picker.setQuery("zzz");
    picker.addFirst();
    picker.setQuery("mars");
    picker.addFirst();
    EXPECT_EQ(stored(), QStringList({"Europe/Berlin"}));
    EXPECT_EQ(done.count(), 1);
}

// In place of rows: nothing while zones are listed, "No match" when the query finds no zone,
// "Already in your clocks" when all it finds are stored; told as the query or the list changes.
TEST_F(TimeZonePickerTest, SaysWhenTheCitiesFoundAreAlreadyListed)
{
    zones.ids = QList<QByteArray>{"Europe/London", "Europe/Paris", "Asia/Tokyo"};
    defaults.setData(WorldClockStore::key, R"([{"timeZoneID":"Europe/London"},{"timeZoneID":"Asia/Tokyo"}])");
    WorldClockStore store(defaults, zones, scheduler);
    TimeZonePicker picker(&store, scheduler);
    QSignalSpy told(&picker, &TimeZonePicker::emptyNoteChanged);
    // The cases run in order on one picker, so each note is also a step from the one before.
    // "europe" gives no note because Paris is not stored and is listed.
    const struct {
        const char *query;
        const char *note;
    } cases[] = {
        {"", ""},
        {"lond", "Already in your clocks"},
        {"TOKYO ", "Already in your clocks"},
        {"europe", ""},
        {"qxz", "No match"},
        {"asia", "Already in your clocks"},
    };
    for (const auto &c : cases) {
        picker.setQuery(c.query);
        EXPECT_EQ(picker.emptyNote(), c.note) << c.query;
    }
    // Told only when the text changes: at "lond", "europe", "qxz" and "asia". The first query
    // leaves the note empty and "TOKYO " repeats the one before it.
    EXPECT_EQ(told.count(), 4);

    // The query is still "asia", so the removed zone is listed again and the note goes without a
    // new query.
    store.remove("Asia/Tokyo");
    EXPECT_EQ(picker.emptyNote(), "");
    picker.setQuery("paris");
    picker.add("Europe/Paris");
    EXPECT_EQ(picker.emptyNote(), "Already in your clocks");
}
