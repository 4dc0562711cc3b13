/*
 * Drives the screen time tracker through fakes for the frontmost application, idle time, sleep
 * events and the clock, and checks what it credits, shows and saves. Activations and sleep events
 * open and close intervals; a 30 s tick or a direct flush credits the time to a local day in the
 * store, which is encoded as JSON to a file in a temporary folder. Today's figures are read back
 * from that store and bounded by the day's length. The clock, the file and the fakes must be set
 * before the tracker starts where a test depends on its starting state. Saves may run on the
 * global thread pool, so tests wait for it before reading the file.
 */
#include "FakeActiveApplicationSource.h"
#include "ManualScheduler.h"
#include "ScreenTimeTileSource.h"
#include "ScreenTimeTracker.h"
#include "SleepWakeEvents.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <memory>

namespace {
// A fixed zone with clock changes keeps the expected days independent of the machine that runs the
// tests.
const QTimeZone berlin("Europe/Berlin");
const ActiveApplication appA{"org.example.A", "Alpha", "alpha", {}, {}};
const ActiveApplication appB{"org.example.B", "Beta", "beta", {}, {}};
// An empty id stands for nobody in front: the time that passes then is credited to no application.
const ActiveApplication noId{};

// Takes Berlin wall time and returns it in UTC, so a difference between two results is real
// elapsed time even across a clock change.
QDateTime local(int y, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), berlin).toUTC();
}

// One tracker over fakes, in a temporary folder; a table's cases each take a fresh one.
struct Rig {
    // Midday leaves twelve hours before the next midnight, so tests that advance by seconds or
    // minutes stay within one day.
    Rig() { scheduler.setNow(local(2026, 6, 10, 12, 0)); }
    // Tasks in the pool may still be writing the file. This body runs before the members are
    // destroyed, so the wait ends while the temporary folder still exists.
    ~Rig() { QThreadPool::globalInstance()->waitForDone(); }

    QString path() const { return dir.filePath("usage.json"); }
    // Builds the tracker at the first call, so a test can set the clock, write a file or make the
    // source unavailable beforehand. Later calls return the same tracker.
    ScreenTimeTracker &tracker()
    {
        if (!m_tracker)
            m_tracker = std::make_unique<ScreenTimeTracker>(ScreenTimeTracker::Backends{source, idle, events},
                                                            scheduler, scheduler, path(), berlin);
        return *m_tracker;
    }
    // A tracker started with `app` frontmost.
    ScreenTimeTracker &startedWith(const ActiveApplication &app)
    {
        source.setFrontmost(app);
        tracker().start();
        return tracker();
    }
    // A missing day or application reads as 0, so a zero here does not prove that an entry exists;
    // tests that care also check the size of the map.
    double seconds(const QString &day, const QString &id) { return tracker().store().seconds.value(day).value(id); }
    QString today() const { return UsageDays::key(scheduler.now(), berlin); }
    void write(const QByteArray &bytes)
    {
        // A failed assertion here leaves this helper but not the calling test, which goes on with
        // the failure recorded.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A file that cannot be opened reads as empty bytes, which are not valid JSON and so do not
    // pass for a saved store.
    QByteArray read() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Finds the files that were moved away as unreadable; the part after the prefix varies, so it
    // is matched with a wildcard.
    QStringList setAside() const { return QDir(dir.path()).entryList({"usage.json.unreadable-*"}); }
    // Moves the wall clock without running the 30 s tick, then credits up to then.
    void jumpAndFlush(const QDateTime &to)
    {
        scheduler.setNow(to);
        tracker().flushAt(scheduler.now());
    }

    QTemporaryDir dir;
    ManualScheduler scheduler;
    FakeActiveApplicationSource source;
    FakeIdleTime idle;
    SleepWakeEvents events;
    // Declared last, so it is destroyed first, while the scheduler, the fakes and the folder it
    // was built over still exist.
    std::unique_ptr<ScreenTimeTracker> m_tracker;
};

// The test framework makes a new fixture for each test. Table tests build their own Rig per case
// and leave the tracker of the fixture unbuilt.
class ScreenTimeTrackerTest : public testing::Test, protected Rig {};
}

TEST_F(ScreenTimeTrackerTest, IdleBeyond120SecondsCutsAtTheLastInput)
{
    // Of 200 s, idle time up to and including 120 s is credited in full. Beyond that the interval
    // ends at the last input: 200 - 121 = 79. Idle time longer than the interval gives 0, not a
    // negative figure.
    const struct {
        double idle;
        double credited;
    } cases[] = {{0, 200}, {120, 200}, {121, 79}, {150, 50}, {200, 0}, {500, 0}};
    for (const auto &c : cases) {
        Rig fresh;
        fresh.idle.seconds = c.idle;
        fresh.startedWith(appA);
        // The stretch has to be flushed as one interval; a tick every 30 s would credit parts of
        // it before the cut could apply.
        fresh.jumpAndFlush(fresh.scheduler.now().addSecs(200));
        EXPECT_DOUBLE_EQ(fresh.seconds(fresh.today(), appA.id), c.credited) << c.idle;
    }
}

TEST_F(ScreenTimeTrackerTest, IntervalsSplitAtLocalMidnights)
{
    // Each part is real elapsed time, not a difference of wall times. Into the short day, 23:30 to
    // midnight is 1800 s, and midnight to 03:30 is 3.5 h on the clock less the skipped hour, so
    // 9000 s.
    const struct {
        const char *name;
        QDateTime from;
        QDateTime to;
        QList<std::pair<QString, double>> days;
    } cases[] = {
        {"plain midnight",
         local(2026, 6, 10, 23, 59, 50),
         local(2026, 6, 11, 0, 0, 20),
         {{"2026-06-10", 10}, {"2026-06-11", 20}}},
        // 28 March 2021 has 23 hours: 02:00 becomes 03:00.
        {"into the short day",
         local(2021, 3, 27, 23, 30),
         local(2021, 3, 28, 3, 30),
         {{"2021-03-27", 1800}, {"2021-03-28", 3 * 3600 - 1800}}},
        {"out of the short day",
         local(2021, 3, 28, 23, 0),
         local(2021, 3, 29, 1, 0),
         {{"2021-03-28", 3600}, {"2021-03-29", 3600}}},
        // 31 October 2021 has 25 hours.
        {"across the long day",
         local(2021, 10, 30, 23, 0),
         local(2021, 11, 1, 1, 0),
         {{"2021-10-30", 3600}, {"2021-10-31", 25 * 3600}, {"2021-11-01", 3600}}},
    };
    for (const auto &c : cases) {
        Rig fresh;
        fresh.scheduler.setNow(c.from);
        fresh.startedWith(appA);
        fresh.jumpAndFlush(c.to);
        // The number of days is checked too, so that a split leaves no extra day behind, not even
        // one with 0 s.
        EXPECT_EQ(fresh.tracker().store().seconds.size(), c.days.size()) << c.name;
        for (const auto &[day, secs] : c.days)
            EXPECT_DOUBLE_EQ(fresh.seconds(day, appA.id), secs) << c.name << " " << day.toStdString();
    }
}

TEST_F(ScreenTimeTrackerTest, SwitchesAreCountedAndEachApplicationCredited)
{
    startedWith(appA);
    EXPECT_EQ(tracker().currentBundleID(), appA.id);
    scheduler.advance(10);
    source.activate(appB);
    scheduler.advance(12);
    source.activate(appA);
    scheduler.advance(3);
    // Another window of A: the source says nothing, A goes on.
    source.activate(appA);
    scheduler.advance(2);
    source.activate(noId);
    EXPECT_EQ(tracker().currentBundleID(), std::nullopt);
    scheduler.advance(40);
    // Alpha has 10 + 3 + 2 = 15 s and Beta 12 s; the 40 s with nobody in front go nowhere. The two
    // switches are Alpha to Beta and back: the application found at the start, the repeated
    // activation and the change to nobody do not count.
    EXPECT_DOUBLE_EQ(seconds(today(), appA.id), 15);
    EXPECT_DOUBLE_EQ(seconds(today(), appB.id), 12);
    EXPECT_EQ(tracker().store().switches.value(today()), 2);
    // Two entries mean that the empty id did not get one of its own.
    EXPECT_EQ(tracker().store().seconds.value(today()).size(), 2);
    EXPECT_EQ(tracker().store().names, (QMap<QString, QString>{{appA.id, "Alpha"}, {appB.id, "Beta"}}));
    EXPECT_EQ(tracker().switchCount(), 2);
    EXPECT_EQ(tracker().switchesText(), "2 app switches");
}

TEST_F(ScreenTimeTrackerTest, EachPauseCauseAloneAndOverlapping)
{
    using Emit = void (*)(SleepWakeEvents &);
    // Lambdas without captures convert to plain function pointers, so the table can list events
    // and replay them on the SleepWakeEvents of whichever Rig is in use.
    const Emit screensOff = [](SleepWakeEvents &e) { Q_EMIT e.screensDidSleep(); };
    const Emit screensOn = [](SleepWakeEvents &e) { Q_EMIT e.screensDidWake(); };
    const Emit systemOff = [](SleepWakeEvents &e) { Q_EMIT e.systemWillSleep(); };
    const Emit systemOn = [](SleepWakeEvents &e) { Q_EMIT e.systemDidWake(); };
    const Emit sessionOff = [](SleepWakeEvents &e) { Q_EMIT e.sessionDidResignActive(); };
    const Emit sessionOn = [](SleepWakeEvents &e) { Q_EMIT e.sessionDidBecomeActive(); };
    const struct {
        const char *name;
        QList<Emit> away; // at 10 s, one every 100 s
        QList<Emit> back; // after an hour, one every 100 s; the last ends the pause
    } cases[] = {
        {"screens", {screensOff}, {screensOn}},
        {"system", {systemOff}, {systemOn}},
        {"session", {sessionOff}, {sessionOn}},
        {"screens wake while the session is away", {sessionOff, screensOff}, {screensOn, sessionOn}},
        {"system wakes with the screens still off", {screensOff, systemOff}, {systemOn, screensOn}},
        {"all three", {sessionOff, systemOff, screensOff}, {screensOn, systemOn, sessionOn}},
    };
    // Causes are tracked separately: a wake lifts its own cause, and counting resumes when none is
    // left. With all three, the 100 s after the screens wake and the 100 s after the system wakes
    // stay uncredited, because the session is still away.
    for (const auto &c : cases) {
        Rig fresh;
        fresh.startedWith(appA);
        fresh.scheduler.advance(10);
        for (Emit away : c.away) {
            away(fresh.events);
            fresh.scheduler.advance(100);
        }
        EXPECT_TRUE(fresh.tracker().isPaused()) << c.name;
        EXPECT_FALSE(fresh.tracker().isTicking()) << c.name;
        fresh.scheduler.advance(3600);
        for (Emit back : c.back) {
            back(fresh.events);
            fresh.scheduler.advance(100);
        }
        // Credited: the 10 s before the first pause and the 100 s after the last resume.
        fresh.tracker().flushAt(fresh.scheduler.now());
        EXPECT_DOUBLE_EQ(fresh.seconds(fresh.today(), appA.id), 110) << c.name;
        EXPECT_FALSE(fresh.tracker().isPaused()) << c.name;
        // The application in front before the pause is current again without a new activation from
        // the source.
        EXPECT_EQ(fresh.tracker().currentBundleID(), appA.id) << c.name;
        // The 30 s tick and the wake at midnight.
        EXPECT_TRUE(fresh.tracker().isTicking()) << c.name;
        EXPECT_EQ(fresh.scheduler.pendingCount(), 2) << c.name;
    }
}

TEST_F(ScreenTimeTrackerTest, TodayListsAtLeastOneSecondLargestFirst)
{
    startedWith(appA);
    scheduler.advance(0.6);
    source.activate(appB);
    scheduler.advance(1.0);
    // Without a name or an icon; the list then shows the id in place of the name.
    const ActiveApplication appC{"org.example.C", {}, {}, {}, {}};
    source.activate(appC);
    scheduler.advance(5);
    source.activate(noId);
    EXPECT_DOUBLE_EQ(seconds(today(), appA.id), 0.6);
    // Alpha's 0.6 s stay in the store but are below the one second needed for a row. The rest is
    // ordered by time, C with 5 s before Beta with 1 s.
    const QList<AppUsage> expected{{appC.id, appC.id, 5, UsageCategory::other},
                                   {appB.id, "Beta", 1.0, UsageCategory::other}};
    EXPECT_EQ(tracker().today(), expected);
    EXPECT_EQ(tracker().rankingModel()->count(), 2);
    EXPECT_EQ(tracker().totalText(), "6s");
    EXPECT_EQ(tracker().iconName(appB.id), "beta");
}

TEST_F(ScreenTimeTrackerTest, StartKeepsThirtyDaysBeforeTodayAndLaterDays)
{
    UsageStore old;
    const QDateTime now = scheduler.now();
    // Days 0 to 34 back hold "recent" and days 35 to 39 hold "old", so the limit of 30 days falls
    // inside the "recent" ones and "old" loses its last day.
    for (int back = 0; back < 40; ++back) {
        const QString day = UsageDays::key(now.addDays(-back), berlin);
        old.credit(day, back < 35 ? "recent" : "old", 60);
        old.switches.insert(day, back);
    }
    old.credit("2099-01-01", "future", 5);
    old.names = {{"recent", "Recent"}, {"old", "Old"}, {"future", "Future"}};
    write(UsageStore::encode(old));

    // With no source nothing is credited, so the store holds just what was loaded and pruned.
    source.available = false;
    tracker().start();
    const UsageStore &kept = tracker().store();
    // Today and the 30 days before it make 31, and the day in 2099 makes 32. That later day has no
    // switch count, hence 31 there. A name stays as long as a kept day mentions its application,
    // so "Old" goes.
    EXPECT_EQ(kept.seconds.size(), 32);
    EXPECT_EQ(kept.switches.size(), 31);
    EXPECT_EQ(kept.seconds.firstKey(), UsageDays::key(now.addDays(-30), berlin));
    EXPECT_EQ(kept.names, (QMap<QString, QString>{{"recent", "Recent"}, {"future", "Future"}}));
    // Dropping days counts as a change, so the flush writes the pruned store and the file then
    // matches memory.
    EXPECT_TRUE(tracker().hasUnsavedChanges());
    tracker().flush();
    EXPECT_EQ(UsageStore::decode(read()), kept);
}

TEST_F(ScreenTimeTrackerTest, DroppedNamesAloneLeaveTheFileAsItWas)
{
    UsageStore recent;
    recent.credit(today(), "kept", 60);
    recent.names = {{"kept", "Kept"}, {"orphan", "Orphan"}};
    const QByteArray bytes = UsageStore::encode(recent);
    write(bytes);
    source.available = false;
    tracker().start();
    // The orphaned name is gone from memory, but that alone does not mark the store as changed.
    // The flush therefore writes nothing and the file still has the name, byte for byte.
    EXPECT_FALSE(tracker().store().names.contains("orphan"));
    EXPECT_FALSE(tracker().hasUnsavedChanges());
    tracker().flush();
    EXPECT_EQ(read(), bytes);
    EXPECT_TRUE(tracker().hasUsage());
}

TEST_F(ScreenTimeTrackerTest, StartTwiceMakesOneTimerAndNoneWithNothingToTime)
{
    // Besides the tick, only the one wake at the next midnight is ever pending.
    startedWith(appA);
    // The second start must not subscribe to the source again or add timers: one start is counted
    // and two timers are pending.
    tracker().start();
    EXPECT_TRUE(tracker().isTicking());
    EXPECT_EQ(scheduler.pendingCount(), 2);
    EXPECT_EQ(source.starts, 1);

    Rig wayland;
    wayland.source.available = false;
    wayland.tracker().start();
    EXPECT_FALSE(wayland.tracker().isTicking());
    // Without a usable source the wake at midnight is still armed, so the shown day can turn, but
    // nothing ticks and the source is not started.
    EXPECT_EQ(wayland.scheduler.pendingCount(), 1);
    EXPECT_EQ(wayland.source.starts, 0);

    // Nobody to credit: nothing ticks until an application comes to the front, and again after.
    Rig nobody;
    nobody.startedWith(noId);
    EXPECT_FALSE(nobody.tracker().isTicking());
    EXPECT_EQ(nobody.scheduler.pendingCount(), 1);
    nobody.source.activate(appA);
    EXPECT_EQ(nobody.scheduler.pendingCount(), 2);
    nobody.source.activate(noId);
    EXPECT_FALSE(nobody.tracker().isTicking());
    EXPECT_EQ(nobody.scheduler.pendingCount(), 1);
}

TEST_F(ScreenTimeTrackerTest, SavesOnlyWhenSomethingChanged)
{
    // With nobody in front there is nothing to save, so 90 s pass without a file being created.
    startedWith(noId);
    scheduler.advance(90);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_FALSE(QFile::exists(path()));

    source.activate(appA);
    // Reaches the first 30 s tick, which credits and saves. The write goes through the thread
    // pool, so the file may be read only after waiting.
    scheduler.advance(30);
    QThreadPool::globalInstance()->waitForDone();
    const auto saved = UsageStore::decode(read());
    ASSERT_TRUE(saved);
    EXPECT_DOUBLE_EQ(saved->seconds.value(today()).value(appA.id), 30);
    // Coming to the front after nobody counts as a switch, unlike being in front already at the
    // start.
    EXPECT_EQ(saved->switches.value(today()), 1);
    EXPECT_FALSE(tracker().hasUnsavedChanges());

    // At quit the last seconds reach the file.
    scheduler.advance(7);
    // Called directly, the flush credits the 7 s since the tick and has written the file when it
    // returns: 30 + 7 = 37, with no wait for the pool.
    tracker().flush();
    EXPECT_DOUBLE_EQ(UsageStore::decode(read())->seconds.value(today()).value(appA.id), 37);
}

TEST_F(ScreenTimeTrackerTest, UnreadableFilesAreSetAsideIntact)
{
    // Four ways to fail: no JSON at all, a missing "names" member, seconds given as text, and a
    // switch count that is not whole. The file is rejected as a whole, not repaired in part.
    const QByteArray cases[] = {
        "not json",
        R"({"seconds":{},"switches":{}})",
        R"({"seconds":{"2026-06-10":{"a":"ten"}},"switches":{},"names":{}})",
        R"({"seconds":{},"switches":{"2026-06-10":1.5},"names":{}})",
    };
    for (const QByteArray &bytes : cases) {
        Rig fresh;
        fresh.write(bytes);
        fresh.startedWith(appA);
        EXPECT_TRUE(fresh.tracker().store().seconds.isEmpty()) << bytes.constData();
        fresh.scheduler.advance(5);
        fresh.tracker().flush();
        const QStringList aside = fresh.setAside();
        // The old bytes move to one file of their own before the new store is saved under the
        // usual name, so the save cannot overwrite them.
        ASSERT_EQ(aside.size(), 1) << bytes.constData();
        QFile old(fresh.dir.filePath(aside.first()));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), bytes);
        EXPECT_TRUE(UsageStore::decode(fresh.read())) << bytes.constData();
    }
}

TEST(UsageStoreCoding, FiguresOutOfBoundsAreBroughtWithinThem)
{
    // Valid numbers out of range are clamped, not rejected: too large gives the upper limit,
    // negative gives 0, and a figure within bounds keeps its fraction. Values such as 1e300 do not
    // fit a 64-bit integer, so the bound matters before the count becomes one.
    const struct {
        const char *seconds;
        const char *switches;
        double keptSeconds;
        qint64 keptSwitches;
    } cases[] = {
        {"1e20", "5000000000", UsageStore::longestDay, UsageStore::mostSwitches},
        {"1.7976931348623157e308", "1e300", UsageStore::longestDay, UsageStore::mostSwitches},
        {"-5", "-3", 0, 0},
        {"-1e300", "-1e300", 0, 0},
        {"36000.5", "120", 36000.5, 120},
    };
    for (const auto &c : cases) {
        const QByteArray json = QByteArray(R"({"seconds":{"2026-06-10":{"a":)") + c.seconds
                                + R"(}},"switches":{"2026-06-10":)" + c.switches + R"(},"names":{}})";
        SCOPED_TRACE(json.constData());
        const auto store = UsageStore::decode(json);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->seconds.value("2026-06-10").value("a"), c.keptSeconds);
        EXPECT_EQ(store->switches.value("2026-06-10"), c.keptSwitches);
    }
    // JSON holds no NaN nor infinity: such a file does not decode and is set aside.
    EXPECT_FALSE(UsageStore::decode(R"({"seconds":{"d":{"a":NaN}},"switches":{},"names":{}})"));
}

TEST_F(ScreenTimeTrackerTest, HugeStoredFiguresShowBounded)
{
    // Well-formed JSON with absurd figures: it must load, bounded, and not be set aside. The
    // 5000000000 switches become 1000000, and the 1e20 s show as the 24 hours that 10 June has.
    write(QByteArray(R"({"seconds":{")") + today().toUtf8() + R"(":{"org.example.A":1e20}},"switches":{")"
          + today().toUtf8() + R"(":5000000000},"names":{}})");
    tracker().start();
    EXPECT_EQ(tracker().switchCount(), UsageStore::mostSwitches);
    EXPECT_EQ(tracker().switchesText(), "1000000 app switches");
    EXPECT_EQ(tracker().totalText(), "24h 0m");
    EXPECT_TRUE(setAside().isEmpty());
}

// Each application is bounded, and so is their sum: a day's figures, in the module and on the
// tile alike, never exceed that day, which is an hour shorter or longer when the clocks change.
TEST(ScreenTimeDay, FiguresNeverExceedTheDay)
{
    // Seconds are summed over the applications and then held to the real length of the day. On 29
    // March, 82800 + 3600 = 86400 s exceeds the 23 hours and shows 23h 0m; on 25 October the limit
    // is 25 hours, 90000 s.
    const struct {
        const char *name;
        QDate day;
        QList<double> seconds; // org.example.A, B, C: all three develop
        const char *total;
    } cases[] = {
        {"within the day", {2026, 6, 10}, {3600, 1800, 0}, "1h 30m"},
        {"the whole day", {2026, 6, 10}, {43200, 43200, 0}, "24h 0m"},
        {"more than the day", {2026, 6, 10}, {90000, 90000, 93600}, "24h 0m"},
        {"more, on a short day", {2026, 3, 29}, {82800, 3600, 0}, "23h 0m"},
        {"more, on a long day", {2026, 10, 25}, {90000, 90000, 90000}, "25h 0m"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.scheduler.setNow(QDateTime(c.day, QTime(12, 0), berlin).toUTC());
        QJsonObject apps;
        // Applications with 0 s are left out of the file; the index turns into the letter at the
        // end of the id, 0 into A.
        for (int i = 0; i < c.seconds.size(); ++i)
            if (c.seconds[i] > 0)
                apps.insert(QStringLiteral("org.example.%1").arg(QChar(u'A' + i)), c.seconds[i]);
        rig.write(QJsonDocument(QJsonObject{{"seconds", QJsonObject{{rig.today(), apps}}},
                                            {"switches", QJsonObject{}},
                                            {"names", QJsonObject{}}})
                      .toJson());
        rig.tracker().start();
        ScreenTimeTileSource tile;
        // The tile reads from the same tracker, so the two totals must agree.
        tile.setTracker(&rig.tracker());
        EXPECT_EQ(rig.tracker().totalText(), c.total);
        EXPECT_EQ(tile.total(), c.total);
        const double day = UsageDays::length(rig.scheduler.now(), berlin);
        EXPECT_LE(rig.tracker().totalSeconds(), day);
        // The largest row and the donut segments are checked as well as the total, since each is a
        // figure of its own that could exceed the day.
        EXPECT_LE(rig.tracker().largestSeconds(), day);
        for (const QVariant &segment : rig.tracker().donutSegments())
            EXPECT_LE(segment.toMap().value("value").toDouble(), day);
    }
}

TEST(UsageStoreCoding, RoundTripAndIgnoredMembers)
{
    UsageStore store;
    store.credit("2026-06-10", "org.example.A", 90.5);
    store.switches.insert("2026-06-10", 1);
    store.names.insert("org.example.A", "Alpha");
    EXPECT_EQ(UsageStore::decode(UsageStore::encode(store)), store);
    // The encoded form is a single line.
    EXPECT_FALSE(UsageStore::encode(store).contains('\n'));
    // An unknown member is ignored, while the three known ones are present. The day key "d" is
    // taken as it stands; decoding does not require a date.
    const auto withExtra = UsageStore::decode(R"({"seconds":{},"switches":{"d":2},"names":{},"version":3})");
    ASSERT_TRUE(withExtra);
    EXPECT_EQ(withExtra->switches.value("d"), 2);
}

// An application without an entry icon shows its window's own picture, kept in memory under a
// name of its own; an entry icon wins, and the ranking row shows the picture at the switch.
TEST_F(ScreenTimeTrackerTest, AWindowsOwnPictureStandsInForAMissingEntryIcon)
{
    QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    const ActiveApplication xeyes{"XEyes", "XEyes", {}, {}, picture};
    // Alpha has both an entry icon and a picture, so this copy shows which of them wins.
    ActiveApplication alphaWithPicture = appA;
    alphaWithPicture.windowIcon = picture;

    startedWith(xeyes);
    scheduler.advance(5);
    // The switch ends the 5 s of XEyes, so its ranking row exists with its picture when it is
    // looked up below.
    source.activate(alphaWithPicture);
    scheduler.advance(5);
    const QString name = tracker().iconName("XEyes");
    EXPECT_TRUE(AppIconImages::isMemoryName(name)) << name.toStdString();
    EXPECT_EQ(tracker().windowIcons().image(name), picture);
    EXPECT_EQ(tracker().iconName(appA.id), "alpha");
    EXPECT_EQ(tracker().rankingModel()->get(tracker().rankingModel()->indexOf("XEyes")).value("iconName"), name);
    // The picture is not kept twice: what the tracker remembers of the application is without it.
    EXPECT_EQ(tracker().windowIcons().size(), 2);
}

// "Today" turns at the zone's midnight whatever is timed, from one wake (no tick), armed again
// after the machine slept (its scheduler stood still) and when the zone changes.
TEST_F(ScreenTimeTrackerTest, TodayTurnsAtMidnightWithNothingTimed)
{
    using Step = void (*)(Rig &);
    // From 23:00 the turn is due after 3600 s: two seconds past it the day has turned, one second
    // before it has not. After half an hour of sleep just 1800 s remain, so a wake still armed for
    // the full hour would come too late.
    const struct {
        const char *name;
        Step before; // at 23:00, with an hour of Alpha on the day
        double wait; // then seconds of the scheduler
        bool turned; // the new day is shown
    } cases[] = {
        {"the desktop in front", [](Rig &r) { r.source.activate(noId); }, 3600 + 2, true},
        {"screens asleep", [](Rig &r) { Q_EMIT r.events.screensDidSleep(); }, 3600 + 2, true},
        {"not a second early", [](Rig &r) { r.source.activate(noId); }, 3600 - 1, false},
        // Asleep from 23:00 to 23:30: the scheduler stood still, the wall clock did not.
        {"woken half an hour later",
         [](Rig &r) {
             Q_EMIT r.events.screensDidSleep();
             Q_EMIT r.events.systemWillSleep();
             r.scheduler.setNow(r.scheduler.now().addSecs(1800));
             Q_EMIT r.events.systemDidWake();
         },
         1800 + 2, true},
        // Asleep past midnight with the screens still off: the new day shows at the wake.
        {"woken the next morning",
         [](Rig &r) {
             Q_EMIT r.events.screensDidSleep();
             Q_EMIT r.events.systemWillSleep();
             // Midnight passed while the scheduler stood still, so the day must turn on the wake
             // event itself; the wait of 0 leaves no time for a timer.
             r.scheduler.setNow(local(2026, 6, 11, 7, 0));
             Q_EMIT r.events.systemDidWake();
         },
         0, true},
        // London's midnight is Berlin's 01:00.
        {"in a zone an hour behind",
         [](Rig &r) {
             r.source.activate(noId);
             // Here the zone change arrives as an event, in the next case through setZone. At 3602
             // s it is just past 23:00 in London, so the old day must still show; its midnight is
             // 7200 s after the start of the wait.
             Q_EMIT r.events.timeZoneChanged(QTimeZone("Europe/London"));
         },
         3600 + 2, false},
        {"in a zone an hour behind, at its midnight",
         [](Rig &r) {
             r.source.activate(noId);
             r.tracker().setZone(QTimeZone("Europe/London"));
         },
         2 * 3600 + 2, true},
    };
    for (const auto &c : cases) {
        Rig fresh;
        // An hour of Alpha from 22:00 brings the clock to 23:00, where the steps of the table
        // begin.
        fresh.scheduler.setNow(local(2026, 6, 10, 22, 0));
        fresh.startedWith(appA);
        fresh.scheduler.advance(3600);
        ASSERT_TRUE(fresh.tracker().hasUsage()) << c.name;
        c.before(fresh);
        fresh.scheduler.advance(c.wait);
        EXPECT_EQ(fresh.tracker().hasUsage(), !c.turned) << c.name;
        // Either the new day is empty or the 3600 s of Alpha still show; time after the step adds
        // nothing, since nobody is in front or the screens are off.
        EXPECT_DOUBLE_EQ(fresh.tracker().totalSeconds(), c.turned ? 0 : 3600) << c.name;
    }
}

TEST_F(ScreenTimeTrackerTest, TheDayAfterTurnsAgainAndOldDaysGo)
{
    scheduler.setNow(local(2026, 6, 10, 12, 0));
    UsageStore old;
    // 11 May is exactly 30 days before 10 June and survives the start. Once today is 11 June it is
    // 31 days back and must go.
    old.credit(UsageDays::key(scheduler.now().addDays(-30), berlin), "old", 60);
    write(UsageStore::encode(old));
    startedWith(noId);
    QSignalSpy turned(&tracker(), &ScreenTimeTracker::todayChanged);
    // Two seconds past midnight, with nobody in front: the change comes from the midnight wake
    // alone and is announced once.
    scheduler.advance(12 * 3600 + 2);
    EXPECT_EQ(turned.count(), 1);
    EXPECT_FALSE(tracker().store().seconds.contains(UsageDays::key(local(2026, 5, 11, 12, 0), berlin)));
    source.activate(appA);
    scheduler.advance(3600);
    source.activate(noId);
    EXPECT_TRUE(tracker().hasUsage());
    // The clock stood at 01:00:02 on 11 June, so this reaches 00:00:02 on the 12th. The hour of
    // Alpha leaves today's figures only if the first wake armed the next one.
    scheduler.advance(23 * 3600);
    EXPECT_FALSE(tracker().hasUsage());
    // What remains pending is the wake for the following midnight; no tick runs with nobody in
    // front.
    EXPECT_EQ(scheduler.pendingCount(), 1);
}

// A switch shows in the figures when it happens, not at the next 30 s flush.
TEST_F(ScreenTimeTrackerTest, ASwitchIsPublishedAtOnce)
{
    startedWith(appA);
    // 12 s is short of the first tick, so the figures below can come only from the switch itself.
    scheduler.advance(12);
    QSignalSpy counted(&tracker(), &ScreenTimeTracker::switchCountChanged);
    source.activate(appB);
    EXPECT_GE(counted.count(), 1);
    EXPECT_EQ(tracker().switchCount(), 1);
    EXPECT_EQ(tracker().switchesText(), "1 app switches");
    // Alpha's interval is closed and credited at the switch. Beta has no time yet, so Alpha is the
    // first row.
    EXPECT_EQ(tracker().today().value(0).seconds, 12);
}

TEST_F(ScreenTimeTrackerTest, TheEmptyViewSaysWhyWithoutAWindowSystem)
{
    startedWith(noId);
    // With a source at work and no usage yet, the text explains what will appear; without a source
    // it names the missing X11 session, since waiting would not help.
    EXPECT_EQ(tracker().emptyText(),
              "Halyn tracks how long each app is frontmost — on device. Keep it running and check back.");
    Rig wayland;
    wayland.source.available = false;
    wayland.tracker().start();
    EXPECT_EQ(wayland.tracker().emptyText(), "Screen time needs an X11 session");
}
