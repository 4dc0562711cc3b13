/*
 * Runs the dashboard's tile sources against the managers and stores they read, with fakes standing
 * in for the platform layers. Most tests take a model from the shared feature set, attach it to a
 * tile source, feed a fake, and then read the tile's texts or rows. Time moves only when a test
 * advances the manual scheduler, so after feeding a fake a test usually has to run due work, Qt
 * events or pool jobs before it checks. The rows are compared by role, as text.
 */
#include "DashboardTileSources.h"

#include "BluetoothBus.h"
#include "CatalogFeatures.h"
#include "FakeBluetoothBus.h"
#include "ClipboardManager.h"
#include "DS.h"
#include "DeviceBatteryManager.h"
#include "FakeMediaBackend.h"
#include "MeetingManager.h"
#include "MusicManager.h"
#include "QuickNotesStore.h"
#include "RemindersStore.h"
#include "ScreenTimeTracker.h"
#include "WeatherService.h"
#include "design/FrameTicker.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {
// A column of a keyed list, row by row.
QStringList column(KeyedListModel *rows, const char *role)
{
    QStringList values;
    // Values go through QVariant's text form, so a bool role such as "copied" reads "true" or
    // "false" and can be compared as a string list.
    for (int i = 0; i < rows->count(); ++i)
        values << rows->get(i).value(QString::fromLatin1(role)).toString();
    return values;
}

// The order of the members matters: the feature set is built from the scheduler and the media
// sources, so both are declared before it and outlive it.
class DashboardTileSourcesTest : public ::testing::Test {
protected:
    DashboardTileSourcesTest()
    {
        time.setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0), QTimeZone::utc()));
        // One object fills both parameters, so frame tickers that use the default follow the same
        // manual time as the models.
        FrameTicker::setDefaultTimeSource(&time, &time);
    }
    ~DashboardTileSourcesTest() override
    {
        // The body of a destructor runs before the members go, so pool jobs still under way finish
        // while the models they may report to exist.
        QThreadPool::globalInstance()->waitForDone();
        // The default is global and would otherwise point at this fixture's scheduler after its
        // destruction, into the next test.
        FrameTicker::setDefaultTimeSource(nullptr, nullptr);
    }

    ManualScheduler time;
    // Shared with the platform layers, so that a test can still reach the adapter the manager was
    // given and push snapshots through it.
    std::shared_ptr<FakeMediaSources> media = std::make_shared<FakeMediaSources>();
    // The lambda replaces the music sources while the set is being built, which is why it can read
    // media here: that member is already initialised.
    CatalogFeatures set{time, [this](FakePlatformLayers &layers) { layers.music.sources = media; }};
};
}

TEST_F(DashboardTileSourcesTest, NowPlayingFollowsTheSessionAndFallsBackFromArtistToAlbum)
{
    auto &music = set.get<MusicManager>();
    music.start();
    NowPlayingTileSource tile;
    tile.setMusic(&music);
    EXPECT_FALSE(tile.hasSession());

    // The artist is never set in this test, so the second line has to come from the album.
    MediaSnapshot s;
    s.hasSession = true;
    s.isPlaying = true;
    s.title = QStringLiteral("Song");
    s.album = QStringLiteral("Album");
    s.timestamp = time.now();
    // The snapshot enters at the backend adapter and passes through MusicManager; the tile is not
    // told about it directly.
    media->adapterGiven->deliver(s);
    EXPECT_TRUE(tile.hasSession());
    EXPECT_EQ(tile.title(), "Song");
    EXPECT_EQ(tile.secondLine(), "Album");

    // Without a title the tile shows a dash, and without artist and album a single space, not an
    // empty string. The session itself goes on.
    s.title.reset();
    s.album.reset();
    media->adapterGiven->deliver(s);
    EXPECT_EQ(tile.title(), "—");
    EXPECT_EQ(tile.secondLine(), " ");

    s.hasSession = false;
    media->adapterGiven->deliver(s);
    EXPECT_FALSE(tile.hasSession());
}

TEST_F(DashboardTileSourcesTest, WeatherShowsLoadingThenUnavailableOnlyWithoutWeather)
{
    // Set before the service is created, so no request of this test can get through to a success.
    set.layers.http.setResponder(
        [](const HttpRequest &) { return FakeHttpClient::failure(HttpResponse::Error::network); });
    auto &service = set.get<WeatherService>();
    WeatherTileSource tile;
    tile.setService(&service);
    // Nothing has failed yet, so the tile shows placeholders without calling the weather
    // unavailable.
    EXPECT_FALSE(tile.unavailable());
    EXPECT_EQ(tile.temperature(), "—°");
    EXPECT_FALSE(tile.hasReading()) << "the view draws the placeholder's dash itself";
    EXPECT_EQ(tile.condition(), "—");
    EXPECT_EQ(tile.place(), "");

    int changes = 0;
    QObject::connect(&tile, &WeatherTileSource::changed, [&] { ++changes; });
    // The token is kept in a variable because a temporary would be destroyed at the end of this
    // statement, before the loop below runs.
    const WatchToken watch = service.watch();
    // Each round runs Qt events and then scheduler work that is due, without moving time. The
    // bound of five turns a service stuck in Loading into a failed assertion instead of an endless
    // loop.
    for (int i = 0; i < 5 && service.status() == WeatherStatus::Loading; ++i) {
        QCoreApplication::processEvents();
        time.advance(0);
    }
    ASSERT_EQ(service.status(), WeatherStatus::Unavailable);
    EXPECT_TRUE(tile.unavailable());
    EXPECT_GT(changes, 0);
}

TEST_F(DashboardTileSourcesTest, AgendaShowsTheFirstTwoWithTheirTimeLines)
{
    auto &meetings = set.get<MeetingManager>();
    meetings.start();
    AgendaTileSource tile;
    tile.setMeetings(&meetings);
    EXPECT_EQ(tile.rows()->count(), 0);

    const QDateTime now = time.now();
    // Relative to now the three begin at -20 minutes, +12 minutes and +3 hours. The first has
    // begun and reads "now", the second "in 12m", and the third falls outside the two rows.
    meetings.addManualMeeting(QStringLiteral("Stand-up"), now.addSecs(-20 * 60), 30, std::nullopt);
    meetings.addManualMeeting(QStringLiteral("Review"), now.addSecs(12 * 60), 30, std::nullopt);
    meetings.addManualMeeting(QStringLiteral("Lunch"), now.addSecs(3 * 3600), 60, std::nullopt);
    // The rows are read only after due scheduler work and posted events have had a turn, so a
    // refresh that was put off is included.
    time.advance(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(column(tile.rows(), "title"), QStringList({"Stand-up", "Review"}));
    EXPECT_EQ(column(tile.rows(), "timeText"), QStringList({"now", "in 12m"}));
}

TEST_F(DashboardTileSourcesTest, TodosNeedAccessListThreeOpenAndCountTheRest)
{
    FakeReminderSource &source = set.layers.reminders;
    source.addList(QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("#E6B040"));
    // Four open reminders against three rows leave "+1 more". The two completed ones added below
    // must not count, or the text would be "+3 more".
    for (int i = 1; i <= 4; ++i)
        source.addItem(QStringLiteral("work/%1.ics").arg(i), QStringLiteral("work"), QStringLiteral("Open %1").arg(i));
    source.addItem(QStringLiteral("work/5.ics"), QStringLiteral("work"), QStringLiteral("Done A"), std::nullopt, true,
                   time.now());
    source.addItem(QStringLiteral("work/6.ics"), QStringLiteral("work"), QStringLiteral("Done B"), std::nullopt, true,
                   time.now());
    auto &reminders = set.get<RemindersStore>();
    TodosTileSource tile;
    tile.setReminders(&reminders);
    // Never asked: the same as refused.
    EXPECT_EQ(tile.state(), TodosTileSource::State::Connect);
    // A refusal after start must leave the tile in the same state as before any request.
    source.access = false;
    reminders.start();
    EXPECT_EQ(tile.state(), TodosTileSource::State::Connect);

    source.access = true;
    // Starting a second time after access is granted has to take the store out of the refused
    // state; the tile stays attached throughout.
    reminders.start();
    time.advance(0);
    QCoreApplication::processEvents();
    // An assertion rather than an expectation, since the row checks below mean nothing in another
    // state.
    ASSERT_EQ(tile.state(), TodosTileSource::State::List);
    EXPECT_EQ(tile.rows()->count(), 3);
    EXPECT_FALSE(column(tile.rows(), "title").join(',').contains(QLatin1String("Done")));
    EXPECT_EQ(tile.moreText(), "+1 more");
    // The items were added without a colour: the row takes it from the list the reminder belongs
    // to.
    EXPECT_EQ(tile.rows()->get(0).value("color").value<QColor>(), QColor("#E6B040"));
}

TEST_F(DashboardTileSourcesTest, TodosWithOnlyCompletedRemindersAreAllClear)
{
    FakeReminderSource &source = set.layers.reminders;
    source.addList(QStringLiteral("home"), QStringLiteral("Home"));
    source.addItem(QStringLiteral("home/1.ics"), QStringLiteral("home"), QStringLiteral("Done"), std::nullopt, true,
                   time.now());
    auto &reminders = set.get<RemindersStore>();
    reminders.start();
    time.advance(0);
    QCoreApplication::processEvents();
    // The tile is attached after the store has loaded, so it must work out its state from what the
    // store already holds and cannot wait for a change.
    TodosTileSource tile;
    tile.setReminders(&reminders);
    // A completed reminder leaves no row, yet the state differs from Connect: access is there and
    // nothing is open.
    EXPECT_EQ(tile.state(), TodosTileSource::State::AllClear);
    EXPECT_EQ(tile.rows()->count(), 0);
    EXPECT_EQ(tile.moreText(), "");
}

TEST_F(DashboardTileSourcesTest, NotesShowTheNewestNoteThatIsNotBlank)
{
    auto &notes = set.get<QuickNotesStore>();
    notes.start();
    NotesTileSource tile;
    tile.setNotes(&notes);
    EXPECT_FALSE(tile.hasNote());

    // The title is the first line that is not blank, trimmed. In the rest each line feed becomes a
    // space, so the empty line between milk and eggs leaves two spaces in the snippet.
    notes.add(QStringLiteral("  \n\n  Groceries  \nmilk\n\neggs"), QStringLiteral("General"));
    notes.add(QStringLiteral(" \n  "), QStringLiteral("General")); // newer, but blank
    EXPECT_TRUE(tile.hasNote());
    EXPECT_EQ(tile.title(), "Groceries");
    EXPECT_EQ(tile.snippet(), "milk  eggs");
}

TEST_F(DashboardTileSourcesTest, ClipboardRowsAreTheNewestThreeAndACopyMovesTheCopiedMark)
{
    auto &clipboard = set.get<ClipboardManager>();
    clipboard.start();
    // Runs the clipboard work to its end without moving time: due scheduler tasks, then pool jobs,
    // then the events they posted. One stage can queue another, so the round repeats while the
    // manager reports pending work.
    const auto settle = [&] {
        do {
            time.advance(0);
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::sendPostedEvents();
        } while (clipboard.hasPendingWork());
    };
    ClipboardTileSource tile;
    tile.setClipboard(&clipboard);
    EXPECT_EQ(tile.rows()->count(), 0);
    for (const char *text : {"one", "two", "three", "four", "five"}) {
        set.layers.clipboard.offer({{QStringLiteral("text/plain;charset=utf-8"), QByteArray(text)}},
                                   QString::fromLatin1(text));
        settle();
        // Puts five seconds between the clips, so that no two are offered at the same time.
        time.advance(5);
    }
    // Must hold before the copies below, which pick their clip by row number.
    ASSERT_EQ(column(tile.rows(), "label"), QStringList({"five", "four", "three"}));
    EXPECT_EQ(column(tile.rows(), "copied"), QStringList({"false", "false", "false"}));

    // Row 1 is "four". Copying it brings it to the front, and the mark is expected on the clip,
    // not on the row it was copied from.
    tile.copy(tile.rows()->get(1).value("itemId").toString());
    settle();
    EXPECT_EQ(column(tile.rows(), "label"), QStringList({"four", "five", "three"}));
    EXPECT_EQ(column(tile.rows(), "copied"), QStringList({"true", "false", "false"}));
    // Another copy within the 1.2 s moves the mark at once.
    tile.copy(tile.rows()->get(2).value("itemId").toString());
    // Row 2 was "three" in the order four, five, three. Settling moves no time, so the mark of
    // "four" has not run out by itself: the new copy takes it away.
    settle();
    EXPECT_EQ(column(tile.rows(), "label"), QStringList({"three", "four", "five"}));
    EXPECT_EQ(column(tile.rows(), "copied"), QStringList({"true", "false", "false"}));
    // Moves past the 1.2 s, which clears the mark but leaves the order as it is.
    time.advance(1.3);
    EXPECT_EQ(column(tile.rows(), "copied"), QStringList({"false", "false", "false"}));
}

TEST_F(DashboardTileSourcesTest, DevicesShowTheFirstThreeWithTheirLevelColours)
{
    FakeBluetoothBus &bus = set.layers.bluetooth;
    const QString adapter = QStringLiteral("/org/bluez/hci0");
    bus.add(adapter, {{Bluez::adapterInterface, FakeBluetoothBus::adapter(true)}});
    // The levels 20 and 21 lie on either side of the change from red to green, and the fourth
    // device is there to be cut off.
    const struct {
        const char *address;
        const char *name;
        int level;
    } devices[] = {{"00:00:00:00:00:01", "Alpha Mouse", 20},
                   {"00:00:00:00:00:02", "Beta Keys", 21},
                   {"00:00:00:00:00:03", "Gamma Pen", 55},
                   {"00:00:00:00:00:04", "Zeta Pad", 90}};
    for (const auto &d : devices) {
        // D-Bus object paths allow no colons, so the address ends up as dev_00_00_00_00_00_01
        // below the adapter's path.
        QString path = adapter + QStringLiteral("/dev_") + QString::fromLatin1(d.address).replace(':', '_');
        QMap<QString, QVariantMap> interfaces{
            {Bluez::deviceInterface,
             FakeBluetoothBus::device(QString::fromLatin1(d.address), QString::fromLatin1(d.name), true,
                                      QStringLiteral("input-mouse"),
                                      {FakeBluetoothBus::hidService(), FakeBluetoothBus::batteryService()})}};
        // The battery is an interface on the same object as the device, which is how a level is
        // tied to its name.
        interfaces.insert(Bluez::batteryInterface, FakeBluetoothBus::battery(d.level));
        bus.add(path, interfaces);
    }
    auto &manager = set.get<DeviceBatteryManager>();
    DevicesTileSource tile;
    // Attached before the manager starts, so the rows must arrive through the manager's changes.
    tile.setDevices(&manager);
    manager.start();
    // Goes just past the delay, so that work the manager puts off for that long after a connection
    // has become due.
    time.advance(DeviceBatteryManager::connectDelay + 1);
    QCoreApplication::processEvents();
    ASSERT_EQ(column(tile.rows(), "name"), QStringList({"Alpha Mouse", "Beta Keys", "Gamma Pen"}));
    EXPECT_EQ(column(tile.rows(), "levelText"), QStringList({"20%", "21%", "55%"}));
    EXPECT_EQ(tile.rows()->get(0).value("levelColor").value<QColor>(), DS::recordingRed());
    EXPECT_EQ(tile.rows()->get(1).value("levelColor").value<QColor>(), DS::batteryGreen());
}

TEST_F(DashboardTileSourcesTest, ScreenTimeTotalsTodayAndNamesTheMostUsed)
{
    auto &tracker = set.get<ScreenTimeTracker>();
    ScreenTimeTileSource tile;
    tile.setTracker(&tracker);
    EXPECT_EQ(tile.total(), "0m");
    EXPECT_EQ(tile.most(), "No usage yet today");

    FakeActiveApplicationSource &apps = set.layers.activeApplication;
    // Set before the tracker starts, so Code is in front from the first second and no activation
    // is needed to begin its time.
    apps.setFrontmost({QStringLiteral("code"), QStringLiteral("Code"), {}, {}});
    tracker.start();
    time.advance(60 * 60);
    apps.activate({QStringLiteral("firefox-esr"), QStringLiteral("Firefox"), {}, {}});
    // Firefox gets 1830 s after the 3600 s of Code. The sum of 5430 s is 1h 30m with the odd 30 s
    // dropped, and Code stays the most used.
    time.advance(30 * 60 + 30);
    // An empty application takes Firefox out of the front, so its time is in the total when the
    // tile is read.
    apps.activate({});
    EXPECT_EQ(tile.total(), "1h 30m");
    EXPECT_EQ(tile.most(), "Most: Code");
    EXPECT_TRUE(tile.hasUsage());
}

TEST_F(DashboardTileSourcesTest, ASourceLetsGoOfAModelThatIsGone)
{
    // Created by hand, not taken from the set, because this test has to delete the store while the
    // tile still refers to it.
    auto *notes = new QuickNotesStore(time, time, set.folder() + QStringLiteral("/other-notes.json"));
    notes->start();
    notes->add(QStringLiteral("Kept"), QStringLiteral("General"));
    NotesTileSource tile;
    tile.setNotes(notes);
    EXPECT_TRUE(tile.hasNote());
    delete notes;
    EXPECT_EQ(tile.notes(), nullptr);
    // Detaching must also work once the store is gone: the tile may not reach for the deleted
    // object to disconnect from it.
    tile.setNotes(nullptr);
}
