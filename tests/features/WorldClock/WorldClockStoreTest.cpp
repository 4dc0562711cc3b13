/*
 * Tests the store that holds the list of world clocks and saves it as JSON under one key of the
 * user defaults. A store reads that key when a test creates it, falls back to default clocks when
 * there is no readable value, and writes the whole list when a change is saved. The tests compare
 * three things: the list in memory, the bytes in the defaults and the change signals. The rest
 * covers the zones offered for choice: their city and region, which are left out, how they are
 * sorted and how a search finds them.
 */
#include "WorldClockStore.h"

#include "FakeTimeZones.h"
#include "Log.h"
#include "ManualScheduler.h"
#include "UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QStringList ids(const QList<WorldClockEntry> &entries)
{
    QStringList list;
    for (const WorldClockEntry &entry : entries)
        list << entry.timeZoneID;
    return list;
}
QStringList ids(const QList<WorldClockZone> &zones)
{
    QStringList list;
    for (const WorldClockZone &zone : zones)
        list << zone.id;
    return list;
}

// Each test gets its own folder and defaults. The folder is declared first, so it exists before
// the defaults take a path in it and outlives them.
class WorldClockStoreTest : public ::testing::Test {
protected:
    // Builds a store only when asked, so a test can first set the local zone or the saved bytes. A
    // second call reads the same defaults as a restart would.
    std::unique_ptr<WorldClockStore> make() { return std::make_unique<WorldClockStore>(defaults, zones, scheduler); }
    // Reads the saved bytes, not the store's list. Nothing saved and bytes that do not decode both
    // give nullopt, so comparing with a list fails in either case.
    std::optional<QStringList> stored() const
    {
        const auto bytes = defaults.dataValue(WorldClockStore::key);
        if (!bytes)
            return std::nullopt;
        const auto entries = WorldClockStore::decode(*bytes);
        return entries ? std::optional<QStringList>(ids(*entries)) : std::nullopt;
    }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    FakeTimeZones zones;
    ManualScheduler scheduler;
};
}

TEST_F(WorldClockStoreTest, DefaultsPutTheLocalZoneFirstAndWriteNothing)
{
    // The local zone leads, followed by New York, London and Tokyo.
    zones.localId = "Asia/Kolkata";
    auto store = make();
    EXPECT_EQ(ids(store->entries()), QStringList({"Asia/Kolkata", "America/New_York", "Europe/London", "Asia/Tokyo"}));
    EXPECT_FALSE(defaults.contains(WorldClockStore::key));
    EXPECT_FALSE(defaults.hasUnsavedChanges());

    // When the local zone is one of the three that follow, it is not repeated, so only three
    // clocks are left.
    zones.localId = "America/New_York";
    EXPECT_EQ(ids(make()->entries()), QStringList({"America/New_York", "Europe/London", "Asia/Tokyo"}));
    EXPECT_FALSE(defaults.contains(WorldClockStore::key));
}

TEST_F(WorldClockStoreTest, AddAppendsKnownNewZonesOnlyAndEveryChangeNotifiesOnce)
{
    auto store = make();
    QSignalSpy changes(store.get(), &WorldClockStore::entriesChanged);
    // One id already listed, one that looks like a zone but cannot be read, an empty one and plain
    // text.
    for (const QString &ignored : {QStringLiteral("Europe/London"), QStringLiteral("Mars/Olympus_Mons"),
                                   QStringLiteral(""), QStringLiteral("not a zone")})
        store->add(ignored);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_FALSE(defaults.contains(WorldClockStore::key));

    // The first change that counts saves the complete list, with the four default clocks that
    // until now were only shown.
    store->add("Europe/Paris");
    EXPECT_EQ(changes.count(), 1);
    const QStringList expected = {"America/Los_Angeles", "America/New_York", "Europe/London", "Asia/Tokyo",
                                  "Europe/Paris"};
    EXPECT_EQ(ids(store->entries()), expected);
    EXPECT_EQ(stored(), expected);

    // An old name tzdata still reads is accepted as it is written.
    store->add("Asia/Calcutta");
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(store->entries().last().timeZoneID, "Asia/Calcutta");
}

TEST_F(WorldClockStoreTest, RemoveDropsEveryCopyAndWritesEvenWithoutAMatch)
{
    defaults.setData(WorldClockStore::key, R"([{"timeZoneID":"Asia/Tokyo"},{"timeZoneID":"Europe/Oslo"},)"
                                           R"({"timeZoneID":"Asia/Tokyo"}])");
    // Reading keeps both copies of Tokyo; one removal takes them out together and still notifies
    // once.
    auto store = make();
    QSignalSpy changes(store.get(), &WorldClockStore::entriesChanged);
    store->remove("Asia/Tokyo");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(ids(store->entries()), QStringList({"Europe/Oslo"}));
    EXPECT_EQ(stored(), QStringList({"Europe/Oslo"}));

    // The key is cleared so that a new write can be seen. Removing a zone that is not listed saves
    // the list again but sends no signal, as the count stays at one.
    defaults.remove(WorldClockStore::key);
    store->remove("Africa/Lagos");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(stored(), QStringList({"Europe/Oslo"}));

    // Removing every clock is a list of its own: the defaults do not come back.
    store->remove("Europe/Oslo");
    // The second UserDefaults reads the same file, so the changes must be written to disk first.
    ASSERT_TRUE(defaults.synchronize());
    UserDefaults reread(dir.filePath("defaults.json"));
    EXPECT_TRUE(WorldClockStore(reread, zones, scheduler).entries().isEmpty());
    // A saved empty array differs from a missing key, which would bring the default clocks back.
    EXPECT_EQ(reread.dataValue(WorldClockStore::key), QByteArray("[]"));
}

TEST_F(WorldClockStoreTest, StoredValueIsCompactJsonWithEscapedSlashesAndReadsEitherWay)
{
    auto store = make();
    // Any change would do here; it makes the store write its list.
    store->remove("Asia/Tokyo");
    EXPECT_EQ(defaults.dataValue(WorldClockStore::key),
              QByteArray(R"([{"timeZoneID":"America\/Los_Angeles"},{"timeZoneID":"America\/New_York"},)"
                         R"({"timeZoneID":"Europe\/London"}])"));

    // Spaces, an unknown member and slashes with or without the escape are all accepted.
    defaults.setData(WorldClockStore::key,
                     R"([ {"timeZoneID": "Europe/Oslo", "label": 3}, {"timeZoneID":"Asia\/Tokyo"} ])");
    EXPECT_EQ(ids(make()->entries()), QStringList({"Europe/Oslo", "Asia/Tokyo"}));
}

TEST_F(WorldClockStoreTest, UnreadableValueShowsTheDefaultsAndIsKeptAsideAtTheFirstSave)
{
    // Not JSON, an object in place of the array, an entry without the id, an id that is a number,
    // and a bare string. One bad entry spoils the whole list: the third value holds a good Tokyo
    // entry, yet the defaults are shown.
    const QList<QByteArray> unreadable = {"not json", R"({"timeZoneID":"Asia/Tokyo"})",
                                          R"([{"timeZoneID":"Asia/Tokyo"},{"zone":"Europe/Oslo"}])",
                                          R"([{"timeZoneID":5}])", R"(["Asia/Tokyo"])"};
    for (const QByteArray &bytes : unreadable) {
        // New defaults for each value. The scheduler does not move between rounds, so the key for
        // the kept bytes has the same name each time, and shared defaults would mix the rounds.
        QTemporaryDir folder;
        UserDefaults prefs(folder.filePath("defaults.json"));
        prefs.setData(WorldClockStore::key, bytes);
        QStringList logged;
        // Set before the store is built, so a line logged while it reads the value is caught.
        Log::setSinkForTesting([&](const QString &line) { logged << line; });
        WorldClockStore store(prefs, zones, scheduler);
        EXPECT_EQ(ids(store.entries()),
                  QStringList({"America/Los_Angeles", "America/New_York", "Europe/London", "Asia/Tokyo"}))
            << bytes.constData();
        ASSERT_EQ(logged.size(), 1) << bytes.constData();
        EXPECT_TRUE(logged.first().contains("worldClocks")) << logged.first().toStdString();
        // Reading alone changes nothing: the unreadable bytes stay under their key until something
        // is saved.
        EXPECT_EQ(prefs.dataValue(WorldClockStore::key), bytes);

        // This first save moves the old bytes to a key named after the scheduler's local time, to
        // the second, and writes the four default clocks plus Paris under the usual one.
        store.add("Europe/Paris");
        // The sink refers to this round's list of lines, so it is taken out before that list goes
        // away.
        Log::setSinkForTesting({});
        const QString aside = "worldClocks.unreadable-" + scheduler.now().toLocalTime().toString("yyyyMMdd-HHmmss");
        EXPECT_EQ(prefs.dataValue(aside), bytes) << bytes.constData();
        EXPECT_EQ(WorldClockStore::decode(*prefs.dataValue(WorldClockStore::key))->size(), 5);
    }
}

TEST(WorldClockZone, CityAndRegionComeFromTheId)
{
    // Empty pieces between slashes are skipped. The region is the first piece left and the city
    // the last, with underscores as spaces: "/Odd//Piece_s/" leaves Odd and Piece_s.
    struct Case {
        QString id, city, region;
    };
    const Case cases[] = {
        {"America/Argentina/Buenos_Aires", "Buenos Aires", "America"},
        {"America/Port_of_Spain", "Port of Spain", "America"},
        {"Europe/London", "London", "Europe"},
        // A bare id is its own city and region; only an id without any piece has no region.
        {"UTC", "UTC", "UTC"},
        {"//", "//", ""},
        {"/Odd//Piece_s/", "Piece s", "Odd"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WorldClockZone{c.id}.city(), c.city) << c.id.toStdString();
        EXPECT_EQ(WorldClockZone{c.id}.region(), c.region) << c.id.toStdString();
    }
}

TEST(WorldClockZone, SelectableZonesLeaveOutEtcAndBareIdsAndSortStablyByCity)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Cities are compared without regard to case, and equal ones keep the order they came in.
    // Zz/beta therefore stays before Dd/BETA, which sorting by id would turn round.
    const auto zones = WorldClockStore::selectable(
        {"Zz/beta", "Aa/Alpha", "Etc/GMT+1", "UTC", "Bb/alpha", "Cc/Gamma", "Dd/BETA", "GMT"}, us);
    EXPECT_EQ(ids(zones), QStringList({"Aa/Alpha", "Bb/alpha", "Zz/beta", "Dd/BETA", "Cc/Gamma"}));

    // The real list differs between machines, so only two well-known zones and the rules for
    // leaving ids out are checked.
    const auto all = WorldClockStore::selectable(QTimeZone::availableTimeZoneIds(), us);
    EXPECT_TRUE(ids(all).contains("Europe/London"));
    EXPECT_TRUE(ids(all).contains("America/Argentina/Buenos_Aires"));
    for (const WorldClockZone &zone : all) {
        EXPECT_TRUE(zone.id.contains('/')) << zone.id.toStdString();
        EXPECT_FALSE(zone.id.startsWith("Etc/")) << zone.id.toStdString();
    }
}

TEST_F(WorldClockStoreTest, SearchMatchesCityRegionOrIdInZoneListOrder)
{
    auto store = make();
    const QStringList all = ids(store->allZones());
    ASSERT_FALSE(all.isEmpty());
    // Each hit must stand further down the full list than the one before. This also rejects a
    // repeated hit, and one not in the list, whose index of -1 never exceeds the start value.
    const auto isInListOrder = [&](const QStringList &hits) {
        qsizetype last = -1;
        for (const QString &hit : hits) {
            const qsizetype at = all.indexOf(hit);
            if (at <= last)
                return false;
            last = at;
        }
        return true;
    };

    EXPECT_EQ(ids(store->search("")), all);
    // Blanks around a query are dropped, so one made only of spaces counts as empty and finds
    // everything.
    EXPECT_EQ(ids(store->search("   ")), all);
    struct Case {
        QString query;
        QString hit;
    };
    // Between them the queries match by city, by a middle piece of the id and by an id with its
    // slash, in either case and with a space or tab around the text.
    const Case hits[] = {
        {"new", "America/New_York"},
        {"argentina", "America/Argentina/Buenos_Aires"},
        {"europe/lon", "Europe/London"},
        {" Tokyo\t", "Asia/Tokyo"},
        {"buenos aires", "America/Argentina/Buenos_Aires"},
        {"PORT OF", "America/Port_of_Spain"},
    };
    for (const Case &c : hits) {
        const QStringList found = ids(store->search(c.query));
        EXPECT_TRUE(found.contains(c.hit)) << c.query.toStdString();
        EXPECT_TRUE(isInListOrder(found)) << c.query.toStdString();
        // A search that ignored its query would pass the two checks above, but not this one.
        EXPECT_LT(found.size(), all.size()) << c.query.toStdString();
    }
    // Only queries whose hits must all contain the text as typed. "buenos aires" would not do,
    // since the id has an underscore there.
    for (const QString &query : {QStringLiteral("argentina"), QStringLiteral("europe/lon")})
        for (const QString &id : ids(store->search(query)))
            EXPECT_TRUE(id.toLower().contains(query)) << id.toStdString();

    // The id contains this very text, yet nothing is found: a query must have a space where the id
    // has an underscore.
    EXPECT_TRUE(store->search("buenos_aires").isEmpty());
    // A line break is not dropped from the ends of a query as a space or tab is, so it has to
    // match and finds nothing.
    EXPECT_TRUE(store->search("\nTokyo").isEmpty());
}
