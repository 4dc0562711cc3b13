/*
 * Runs the MPRIS polling backend, the music manager and the queue manager against two fake players
 * on a private D-Bus bus. The fixture puts both players on the bus before a test starts, and all
 * classes under test reach them through the one shared MprisBusPlayers. Calls and answers travel
 * over the bus, so a test acts, lets the event loop run until the effect shows, and then reads the
 * delivered snapshots or the calls a player recorded.
 */
#include "BackgroundRunner.h"
#include "Clock.h"
#include "CoverArt.h"
#include "FakeMediaBackend.h"
#include "FakeMprisPlayer.h"
#include "NetworkHttpClient.h"
#include "Scheduler.h"
#include "MprisBusPlayers.h"
#include "MprisPollingBackend.h"
#include "MusicManager.h"
#include "PrivateBus.h"
#include "QueueManager.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The music player's desktop entry id, which differs from its bus name "rhythmbox"; finding it by
// this id relies on the entry set in SetUp.
const QString kMusic = QStringLiteral("org.gnome.Rhythmbox3");

// Spotify and the desktop's music player (Rhythmbox's names) on a private bus.
class MprisPollingBackendBus : public testing::Test {
protected:
    // Tracks and states are set before the players appear, so whoever sees a name first can
    // already read a full track. Lengths are in microseconds: 200'000'000 is 200 seconds.
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        spotify.setTrack("/t/s", "S", {"Band"}, "Record", 200'000'000);
        spotify.setPlaybackStatus("Playing");
        music.setDesktopEntry(kMusic);
        music.setTrack("/t/m", "M", {"Other"}, "Album", 100'000'000);
        music.setPlaybackStatus("Paused");
        ASSERT_TRUE(spotify.appear());
        ASSERT_TRUE(music.appear());
    }
    // Runs the event loop until the newest snapshot has this title. Earlier snapshots don't count,
    // so a title that was shown and replaced is not a match.
    bool shows(const QString &title, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return !delivered.isEmpty() && delivered.last().titleText() == title; }, ms);
    }

    // Must stay the first member: the ones below connect to it while they are constructed, and
    // members are destroyed in reverse order, so the bus outlives them.
    PrivateBus bus;
    FakeMprisPlayer spotify{bus.connect("spotify"), "spotify"};
    FakeMprisPlayer music{bus.connect("music"), "rhythmbox"};
    std::shared_ptr<MprisBusPlayers> players = std::make_shared<MprisBusPlayers>(bus.connect("halyn"));
    QList<MediaSnapshot> delivered;
};
}

TEST_F(MprisPollingBackendBus, FollowsBothPlayersAndDrivesTheShownOne)
{
    QTemporaryDir dir;
    QImage cover(3, 3, QImage::Format_RGB32);
    cover.fill(Qt::blue);
    ASSERT_TRUE(cover.save(dir.filePath("cover.png")));
    // Sets the same track again, now with a cover address, before the backend starts.
    music.setTrack("/t/m", "M", {"Other"}, "Album", 100'000'000,
                   QUrl::fromLocalFile(dir.filePath("cover.png")).toString());

    NetworkHttpClient http(QtScheduler::shared());
    // The callback owns the runner. CoverArt drops an answer whose runner is gone, so it has to
    // live as long as the backend can ask for covers.
    MprisPollingBackend backend(
        players, {"spotify", kMusic},
        [&http, runner = std::make_shared<ThreadPoolRunner>()](const QString &url, std::function<void(QImage)> done) {
            CoverArt::fetch(runner, http, url, std::move(done));
        },
        QtScheduler::shared(), Clock::system());
    backend.start([this](const MediaSnapshot &s) { delivered.append(s); }, {});

    // Both known (the music player by its desktop entry): the playing one is shown.
    ASSERT_TRUE(shows("S"));
    EXPECT_EQ(delivered.last().bundleText(), "spotify");
    EXPECT_EQ(delivered.last().duration, 200.0);

    // Its change notifications start a poll: Spotify pauses, the music player plays.
    music.setPlaybackStatus("Playing");
    spotify.setPlaybackStatus("Paused");
    ASSERT_TRUE(shows("M"));
    EXPECT_EQ(delivered.last().bundleText(), kMusic);
    // The cover is read on a thread pool and arrives after the track, so it needs its own wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !delivered.last().artwork.isNull(); }, 10000));
    EXPECT_EQ(delivered.last().artwork.pixelColor(1, 1), QColor(Qt::blue));

    backend.send(MediaCommand::togglePlayPause);
    EXPECT_TRUE(QTest::qWaitFor([&] { return music.calls().contains("PlayPause"); }, 10000));
    backend.seek(42.0);
    // Seconds become microseconds, 42.0 to 42000000, and the call names the track it is meant for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return music.calls().contains("SetPosition /t/m 42000000"); }, 10000));
    // Both commands went to the shown player; Spotify, though still on the bus, received none.
    EXPECT_TRUE(spotify.calls().isEmpty());

    // A player that quits is followed from its name going.
    music.vanish();
    // Spotify is paused, but as the only player left it is shown again.
    ASSERT_TRUE(shows("S"));
    spotify.vanish();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !delivered.last().hasSession; }, 10000));
    backend.stop();
}

TEST_F(MprisPollingBackendBus, SpotifySeeksGoStraightToSpotify)
{
    // The fake sources stand in for the media backends, while the players on the bus are the
    // fixture's.
    auto sources = std::make_shared<FakeMediaSources>();
    MusicEnvironment environment;
    environment.sources = sources;
    environment.players = players;
    MusicManager manager(environment);
    manager.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return players->isRunning("spotify"); }, 10000));

    MediaSnapshot s;
    s.hasSession = true;
    s.title = "S";
    s.bundleID = "spotify";
    s.duration = 200;
    s.timestamp = QDateTime::currentDateTimeUtc();
    // The manager learns of Spotify from the adapter's snapshot, not from the bus, so the seek
    // below could go either way.
    sources->adapterGiven->deliver(s);
    manager.seek(30.25);
    EXPECT_TRUE(QTest::qWaitFor([&] { return spotify.calls().contains("SetPosition /t/s 30250000"); }, 10000));
    // The wait has already seen the seek reach Spotify at 30250000 microseconds; the adapter must
    // not get it as well.
    EXPECT_FALSE(sources->adapterGiven->calls.contains("seek 30.25"));
    manager.stop();
}

TEST_F(MprisPollingBackendBus, QueueFromTheTrackListAndPlayByTrack)
{
    QueueManager queue(players);
    ASSERT_TRUE(QTest::qWaitFor([&] { return players->isRunning(kMusic); }, 10000));

    // Spotify here has no track list: it keeps its queue private.
    queue.refresh(QStringLiteral("spotify"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !queue.isFetching(); }, 10000));
    EXPECT_EQ(queue.state().kind, QueueState::Kind::unavailable);

    QStringList ids;
    QList<QVariantMap> rows;
    // Track i lasts i seconds, so title, id and length all reveal which track a queue item came
    // from.
    for (int i = 1; i <= 130; ++i) {
        ids << QStringLiteral("/t/%1").arg(i);
        rows.append({{"xesam:title", QStringLiteral("Track %1").arg(i)},
                     {"xesam:artist", QStringList{"Band"}},
                     {"mpris:length", qlonglong(i) * 1'000'000}});
    }
    music.setTrackList(ids, rows);
    music.setTrack("/t/125", "Track 125", {"Band"}, "Album", 125'000'000);
    queue.refresh(kMusic);
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.state().kind == QueueState::Kind::loaded; }, 10000));
    const QueueState &s = queue.state();
    // At most 120 of the 130 tracks are kept. The current one, 125, is near the end, so the window
    // is the last 120: positions 130 - 120 + 1 = 11 to 130. Positions count from 1 in the full
    // list, not in the window.
    ASSERT_EQ(s.items.size(), 120);
    EXPECT_EQ(s.items.first(), (QueueItem{11, "Track 11", "Band", 11.0, "/t/11"}));
    EXPECT_EQ(s.items.last().position, 130);
    EXPECT_EQ(s.currentPosition, 125);
    EXPECT_FALSE(s.playlist); // no playlist is active

    music.setActivePlaylist("Evening");
    queue.refresh(kMusic);
    // The state is already loaded from the refresh before, so waiting for that kind would return
    // at once; the playlist's name is what is new.
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue.state().playlist.has_value(); }, 10000));
    EXPECT_EQ(queue.state().playlist, "Evening");

    // 20 is a position in the full list: it picks track "/t/20", which is the tenth item of the
    // window.
    queue.play(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return music.calls().contains("GoTo /t/20"); }, 10000));
}
