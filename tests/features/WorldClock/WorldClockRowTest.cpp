/*
 * Covers the rows of the world clock from one row's texts up to the live list. A row is made from
 * a stored id, a moment and the local zone, and the small clock face turns a moment into hand
 * angles and a day flag. The last test joins these to a store: WorldClockRows keeps one model row
 * per zone, updates the rows as the time moves on and passes removals to the store.
 */
#include "WorldClockRow.h"
#include "WorldClockRows.h"

#include "FakeTimeZones.h"
#include "ManualScheduler.h"
#include "UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QLocale us(QLocale::English, QLocale::UnitedStates);

// The year is fixed at 2026, so the cases give only month, day, hour and minute.
QDateTime utc(int month, int day, int hour, int minute)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone::utc());
}

// The local zone goes in twice: its id as text, which decides whether the row is home, and as a
// zone, which gives the offset and the day.
WorldClockRow row(const QString &id, const QByteArray &local, const QDateTime &at)
{
    return WorldClockRow::make({id}, at, local, QTimeZone(local), us);
}
}

TEST(WorldClockRow, TextsAgainstTheLocalZone)
{
    // The sub line is the day, then the offset from the local zone; home shows "Home" and the day
    // alone. For Tokyo seen from London at 20:00 UTC in January, 20:00 + 9h is 05:00 the next day,
    // hence "Tomorrow · +9h".
    struct Case {
        QString id;
        QByteArray local;
        QDateTime at;
        QString city, sub, time;
        bool removable;
    };
    const Case cases[] = {
        // Home is the stored text of the local zone's id; an older name of it is another row.
        {"America/Los_Angeles", "America/Los_Angeles", utc(1, 10, 20, 0), "Los Angeles", "Home · Today", "12:00",
         false},
        {"US/Pacific", "America/Los_Angeles", utc(1, 10, 20, 0), "Pacific", "Today · same time", "12:00", true},
        // An id tzdata cannot read keeps its city and shows the local time.
        {"Mars/Olympus_Mons", "America/Los_Angeles", utc(1, 10, 20, 0), "Olympus Mons", "Today · same time", "12:00",
         true},
        {"UTC", "Asia/Kathmandu", utc(1, 10, 6, 0), "UTC", "Today · -5h 45m", "06:00", true},
        {"Asia/Tokyo", "Europe/London", utc(1, 10, 8, 0), "Tokyo", "Today · +9h", "17:00", true},
        {"Asia/Tokyo", "Europe/London", utc(1, 10, 20, 0), "Tokyo", "Tomorrow · +9h", "05:00", true},
        {"Asia/Kolkata", "Europe/London", utc(7, 10, 20, 0), "Kolkata", "Tomorrow · +4h 30m", "01:30", true},
        {"America/Los_Angeles", "Asia/Tokyo", utc(1, 10, 20, 0), "Los Angeles", "Yesterday · -17h", "12:00", true},
    };
    for (const Case &c : cases) {
        const WorldClockRow r = row(c.id, c.local, c.at);
        EXPECT_EQ(r.city, c.city) << c.id.toStdString();
        EXPECT_EQ(r.sub, c.sub) << c.id.toStdString();
        EXPECT_EQ(r.time, c.time) << c.id.toStdString();
        EXPECT_EQ(r.removable(), c.removable) << c.id.toStdString();
    }
}

TEST(WorldClockRow, OffsetIsTakenInWholeMinutesFromBothZonesAtTheMoment)
{
    // 5 h 45 min behind, 9 h ahead, and New York across its spring change against London.
    EXPECT_EQ(row("Europe/London", "Asia/Kathmandu", utc(1, 10, 12, 0)).sub, "Today · -5h 45m");
    EXPECT_EQ(row("Asia/Tokyo", "UTC", utc(1, 10, 12, 0)).sub, "Today · +9h");
    // New York moves its clocks on 8 March 2026 and London not until the 29th, so between these
    // two moments the gap shrinks from five hours to four.
    EXPECT_EQ(row("America/New_York", "Europe/London", utc(3, 7, 12, 0)).sub, "Today · -5h");
    EXPECT_EQ(row("America/New_York", "Europe/London", utc(3, 9, 12, 0)).sub, "Today · -4h");
}

TEST(MiniClockFace, HandsAndDayOrNight)
{
    // Angles are in degrees clockwise from twelve. The hour hand makes 30 per hour and half a
    // degree per minute, the minute hand 6 per minute: 05:59 gives 150 + 29.5 and 59 * 6 = 354.
    // Hours wrap at twelve, so 18:00 looks like 06:00. Day runs from 06:00 up to, but not
    // including, 18:00.
    struct Case {
        QTime time;
        double hour, minute;
        bool day;
    };
    const Case cases[] = {
        {QTime(5, 59), 5 * 30 + 29.5, 354, false},
        {QTime(6, 0), 180, 0, true},
        {QTime(17, 59), 5 * 30 + 29.5, 354, true},
        {QTime(18, 0), 180, 0, false},
        {QTime(3, 30), 105, 180, false},
        {QTime(12, 0), 0, 0, true},
        {QTime(0, 0), 0, 0, false},
    };
    const QTimeZone tokyo("Asia/Tokyo");
    for (const Case &c : cases) {
        // Built in the zone the face is drawn for, so the time in each case is the time on the
        // dial.
        const QDateTime at(QDate(2026, 1, 10), c.time, tokyo);
        const MiniClockFace face = MiniClockFace::look(tokyo, at);
        EXPECT_DOUBLE_EQ(face.hourAngle, c.hour) << c.time.toString().toStdString();
        EXPECT_DOUBLE_EQ(face.minuteAngle, c.minute) << c.time.toString().toStdString();
        EXPECT_EQ(face.day, c.day) << c.time.toString().toStdString();
    }
}

TEST(WorldClockRows, FollowTheStoreAndTheTimelineByZone)
{
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    FakeTimeZones zones;
    ManualScheduler scheduler;
    // Tokyo is stored twice on purpose, for the checks on duplicates below.
    defaults.setData(WorldClockStore::key, R"([{"timeZoneID":"America/Los_Angeles"},{"timeZoneID":"Asia/Tokyo"},)"
                                           R"({"timeZoneID":"Asia/Tokyo"}])");
    WorldClockStore store(defaults, zones, scheduler);
    WorldClockRows rows;
    // 2026-01-10 20:00 UTC in seconds since 2001.
    const double time = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).secsTo(utc(1, 10, 20, 0));
    // Listens before the store is set, so a signal sent for the first filling would be counted in
    // the check further down.
    QSignalSpy added(&rows, &WorldClockRows::rowAdded);
    rows.setTime(time);
    rows.setStore(&store);

    KeyedListModel *model = rows.rows();
    ASSERT_EQ(model->count(), 2); // a zone stored twice shows once
    // At 20:00 UTC it is noon in Los Angeles, the home zone, and 05:00 the next day in Tokyo. That
    // is 17 hours ahead, and night on its face.
    EXPECT_EQ(model->get(0).value("sub").toString(), "Home · Today");
    EXPECT_EQ(model->get(1).value("time").toString(), "05:00");
    EXPECT_EQ(model->get(1).value("sub").toString(), "Tomorrow · +17h");
    EXPECT_TRUE(model->get(0).value("day").toBool());
    EXPECT_FALSE(model->get(1).value("day").toBool());

    // The next minute changes the rows in place.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy removals(model, &QAbstractItemModel::rowsRemoved);
    rows.setTime(time + 60);
    EXPECT_EQ(model->get(1).value("time").toString(), "05:01");
    // One minute past the hour is 6 degrees.
    EXPECT_EQ(model->get(1).value("minuteAngle").toDouble(), 6);
    EXPECT_EQ(resets.count() + removals.count(), 0);

    rows.remove("America/Los_Angeles"); // home has no remove button
    // Still three entries, as both copies of Tokyo count in the store. Removing Tokyo then drops
    // the two together, leaving one entry and one row.
    EXPECT_EQ(store.entries().size(), 3);
    rows.remove("Asia/Tokyo");
    EXPECT_EQ(model->count(), 1);
    EXPECT_EQ(store.entries().size(), 1);

    // Showing the list, a new minute and a removal add no city; an add tells its row.
    EXPECT_EQ(added.count(), 0);
    store.add("Europe/Paris");
    ASSERT_EQ(model->count(), 2);
    EXPECT_EQ(model->get(1).value("zoneId").toString(), "Europe/Paris");
    ASSERT_EQ(added.count(), 1);
    // The signal carries the row's index. Taking it out empties the spy, so the last check sees
    // only what the next minute sends.
    EXPECT_EQ(added.takeFirst().at(0).toInt(), 1);
    rows.setTime(time + 120);
    EXPECT_EQ(added.count(), 0);
}
