/*
 * Feeds snapshots from a fake back end into the manager and checks what it shows, what it passes
 * on and when it hides a session. A snapshot passes the session and running-player filter, then
 * the dismissal and stale rules, and updates artwork, accent colour, source app and lyrics.
 * Commands travel the other way and leave the shown state alone, apart from seeks. The sources
 * hand out each prepared back end once, so loops that build a manager per case put a new one in
 * place at the end of each round.
 */
#include "MusicManager.h"

#include "FakeHttpClient.h"
#include "FakeMediaBackend.h"
#include "FakeMprisPlayers.h"
#include "Log.h"
#include "ManualScheduler.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The default player "vlc" is in the fixture's running set and so passes the filter. Album,
// position, duration and picture stay unset; tests add what they need. A paused track gets rate 0.
MediaSnapshot track(const QString &title, const QString &artist, bool playing, const QString &bundle = "vlc")
{
    MediaSnapshot s;
    s.hasSession = true;
    s.title = title;
    s.artist = artist;
    s.isPlaying = playing;
    s.playbackRate = playing ? 1.0 : 0.0;
    s.bundleID = bundle;
    return s;
}

QImage filled(QColor color, int size = 4)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Members are destroyed from the bottom up: the manager goes before the clock, the settings and
// the sources it was given. dir must stay above defaults, whose initialiser asks it for a path.
class MusicManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        apps->running = {"vlc", "spotify"};
        Log::setSinkForTesting([this](const QString &line) { logLines << line; });
    }
    // The sink writes into this fixture, so it is removed before the members are destroyed. Left
    // in place, the next logged line would write to a list that no longer exists.
    void TearDown() override { Log::setSinkForTesting({}); }

    // Replaces the manager and starts it. The sources must hold a back end at this moment, either
    // the adapter or a fallback, and the previous manager's back end must not be used afterwards.
    MusicManager &started()
    {
        music = std::make_unique<MusicManager>(MusicEnvironment{sources, apps, &clock, &clock, &defaults});
        music->start();
        return *music;
    }
    // Reads the adapter handed out last, so it is valid after started() has run with an adapter in
    // the sources.
    FakeMediaBackend &backend() { return *sources->adapterGiven; }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath("defaults.json")};
    ManualScheduler clock;
    std::shared_ptr<FakeMediaSources> sources = std::make_shared<FakeMediaSources>();
    std::shared_ptr<FakePlayerApps> apps = std::make_shared<FakePlayerApps>();
    std::unique_ptr<MusicManager> music;
    QStringList logLines;
};
}

TEST_F(MusicManagerTest, FilterTable)
{
    struct Case {
        const char *name;
        MediaSnapshot snapshot;
        bool shown;
    };
    MediaSnapshot noSession = track("Song", "Band", true);
    // Title and artist stay filled in: the flag alone must be enough to hide the track.
    noSession.hasSession = false;
    MediaSnapshot emptyBundle = track("Song", "Band", true, "");
    MediaSnapshot noBundle = track("Song", "Band", true);
    // Absent, in contrast to the empty text one line up. Neither names a player that could be
    // looked up, so the running check is skipped for both.
    noBundle.bundleID.reset();
    const Case cases[] = {
        {"playing, running player", track("Song", "Band", true), true},
        {"paused, running player", track("Song", "Band", false), true},
        {"no session", noSession, false},
        {"player not running", track("Song", "Band", true, "rhythmbox"), false},
        {"empty bundle is not checked", emptyBundle, true},
        {"no bundle is not checked", noBundle, true},
    };
    for (const Case &c : cases) {
        MusicManager &m = started();
        backend().deliver(c.snapshot);
        EXPECT_EQ(m.hasActiveSession(), c.shown) << c.name;
        EXPECT_EQ(m.snapshot().hasSession, c.shown) << c.name;
        // A rejected snapshot is replaced as a whole, so no title of a hidden track can be read
        // through snapshot().
        if (!c.shown)
            EXPECT_FALSE(m.snapshot().title.has_value()) << c.name;
        // The manager of this round took the prepared adapter. Without a new one, the next
        // started() would find none and look for a fallback.
        sources->adapterBackend = std::make_unique<FakeMediaBackend>();
    }
}

// A paused session hides once 180 s have passed since its last activity. The setting switches this
// off just when it is the boolean false: an absent value and the text "false" both leave hiding
// on.
TEST_F(MusicManagerTest, PausedSessionsGoStaleAfter180SecondsUnlessTheSettingIsFalse)
{
    struct Case {
        const char *name;
        std::function<void(UserDefaults &)> setting;
        bool hides;
    };
    const Case cases[] = {
        {"absent", [](UserDefaults &) {}, true},
        {"true", [](UserDefaults &d) { d.setBool("autoHidePausedMedia", true); }, true},
        {"false", [](UserDefaults &d) { d.setBool("autoHidePausedMedia", false); }, false},
        {"text", [](UserDefaults &d) { d.setString("autoHidePausedMedia", "false"); }, true},
    };
    for (const Case &c : cases) {
        // The settings are shared by all rounds, so the value of the previous case is removed
        // before this one sets its own.
        defaults.remove("autoHidePausedMedia");
        c.setting(defaults);
        MusicManager &m = started();
        backend().deliver(track("Song", "Band", true));
        clock.advance(10);
        backend().deliver(track("Song", "Band", false)); // last activity: the playing snapshot
        // Playing at 0 s, paused at 10 s, now at 170 s and so still inside the 180 s. The next
        // step ends at 210 s, 30 s past the limit, which leaves room for a check that runs at
        // intervals.
        clock.advance(160);
        EXPECT_TRUE(m.hasActiveSession()) << c.name << " (170 s)";
        clock.advance(40);
        EXPECT_EQ(m.hasActiveSession(), !c.hides) << c.name << " (210 s)";
        if (c.hides) {
            // Still paused: stays hidden. Playing again: back.
            backend().deliver(track("Song", "Band", false));
            EXPECT_FALSE(m.hasActiveSession()) << c.name;
            backend().deliver(track("Song", "Band", true));
            EXPECT_TRUE(m.hasActiveSession()) << c.name;
        }
        sources->adapterBackend = std::make_unique<FakeMediaBackend>();
    }
}

TEST_F(MusicManagerTest, NothingTicksWithoutASession)
{
    started();
    EXPECT_EQ(clock.pendingCount(), 0);
    backend().deliver(track("Song", "Band", false));
    // The one pending entry is the repeated stale check, which is needed as long as a session is
    // shown. It stops with sleep() and with the empty snapshot, so an idle manager does not wake
    // the machine.
    EXPECT_EQ(clock.pendingCount(), 1);
    music->sleep();
    EXPECT_EQ(clock.pendingCount(), 0);
    music->wake();
    EXPECT_EQ(clock.pendingCount(), 1);
    // mid(1) skips the "start" that every started back end has recorded first.
    EXPECT_EQ(backend().calls.mid(1), (QStringList{"sleep", "wake"})); // a polling back end pauses too
    backend().deliver(MediaSnapshot::empty());
    EXPECT_EQ(clock.pendingCount(), 0);
}

// The dismissal is held against the track's key, not against one snapshot, so repeats of the track
// stay hidden. It ends when a different track arrives, and the first one may then be shown again.
TEST_F(MusicManagerTest, DismissedTrackStaysHiddenUntilAnotherPlays)
{
    MusicManager &m = started();
    backend().deliver(track("Song", "Band", true));
    m.dismissCurrent();
    EXPECT_FALSE(m.hasActiveSession());
    backend().deliver(track("Song", "Band", true));
    EXPECT_FALSE(m.hasActiveSession());
    // An empty snapshot in between does not lift the dismissal; otherwise a short gap from the
    // player would bring the cleared track back.
    backend().deliver(MediaSnapshot::empty());
    MediaSnapshot otherAlbum = track("Song", "Band", true);
    otherAlbum.album = "Live"; // the same track for the key
    backend().deliver(otherAlbum);
    EXPECT_FALSE(m.hasActiveSession());
    backend().deliver(track("Next", "Band", true));
    EXPECT_TRUE(m.hasActiveSession());
    backend().deliver(track("Song", "Band", true));
    EXPECT_TRUE(m.hasActiveSession()); // the dismissal was cleared
}

// Back ends may send the picture separately or just once, so a snapshot without one means
// "unchanged" for the same track but "none" for another.
TEST_F(MusicManagerTest, ArtworkIsKeptForTheSameTrackAndClearedForAnother)
{
    MusicManager &m = started();
    MediaSnapshot withArt = track("Song", "Band", true);
    withArt.artwork = filled(QColor(200, 40, 40));
    withArt.artworkID = "k1";
    backend().deliver(withArt);
    EXPECT_EQ(m.artworkKey(), "k1");
    ASSERT_TRUE(m.hasArtwork());

    backend().deliver(track("Song", "Band", false)); // same track, picture not resent
    EXPECT_TRUE(m.hasArtwork());
    EXPECT_EQ(m.artworkKey(), "k1");

    backend().deliver(track("Other", "Band", true)); // another track without one
    EXPECT_FALSE(m.hasArtwork());
    EXPECT_EQ(m.artworkKey(), "");
    // White is the accent when there is no picture. The old colour must go together with the
    // picture it came from.
    EXPECT_EQ(m.albumAccentColor(), QColor(Qt::white));

    backend().deliver(withArt);
    EXPECT_TRUE(m.hasArtwork());
    backend().deliver(MediaSnapshot::empty());
    EXPECT_FALSE(m.hasArtwork());
}

// The accent is the mean of the pixels. If its luminance is below 0.25 it is brightened to that
// value, so that it stays visible, with each channel limited to 1.
TEST_F(MusicManagerTest, AccentIsTheArtworksAverageLiftedWhenDark)
{
    struct Case {
        const char *name;
        QImage image;
        QColor expected;
    };
    // White and red average to (255, 127.5, 127.5). The tolerance of 0.01 is about 2.5 steps of
    // 255, so either rounding of the half passes.
    QImage halves(2, 1, QImage::Format_RGB32);
    halves.setPixel(0, 0, qRgb(255, 255, 255));
    halves.setPixel(1, 0, qRgb(255, 0, 0));
    // For the dark blue, 40/255 is 0.157 and the luminance 0.0113. Reaching 0.25 would take a
    // factor of about 22 and a blue of 3.5, so it ends at 1. Black has luminance 0, for which no
    // factor exists, and is left as it is.
    const Case cases[] = {
        {"bright colour unchanged", filled(QColor(200, 180, 40)), QColor(200, 180, 40)},
        {"average of pixels", halves, QColor(255, 128, 128)},
        {"black stays black", filled(Qt::black), QColor(0, 0, 0)},
        {"dark blue lifted, capped at 1", filled(QColor(0, 0, 40)), QColor(0, 0, 255)},
        {"null image", QImage(), QColor(Qt::white)},
    };
    for (const Case &c : cases) {
        const QColor got = MusicManager::dominantColor(c.image);
        EXPECT_NEAR(got.redF(), c.expected.redF(), 0.01) << c.name;
        EXPECT_NEAR(got.greenF(), c.expected.greenF(), 0.01) << c.name;
        EXPECT_NEAR(got.blueF(), c.expected.blueF(), 0.01) << c.name;
    }
    // A dark grey reaches luminance 0.25.
    const QColor lifted = MusicManager::dominantColor(filled(QColor(20, 20, 20)));
    EXPECT_NEAR(0.2126 * lifted.redF() + 0.7152 * lifted.greenF() + 0.0722 * lifted.blueF(), 0.25, 0.005);
}

TEST_F(MusicManagerTest, AccentIsComputedOncePerArtwork)
{
    MusicManager &m = started();
    QSignalSpy accents(&m, &MusicManager::albumAccentColorChanged);
    MediaSnapshot s = track("Song", "Band", true);
    s.artwork = filled(QColor(10, 200, 10));
    s.artworkID = "green";
    backend().deliver(s);
    // The same artworkID again: the average is not taken a second time, and the single signal
    // comes from the change from white to green.
    backend().deliver(s);
    EXPECT_EQ(accents.count(), 1);
    EXPECT_EQ(m.albumAccentColor(), QColor(10, 200, 10));
}

// The position shown is the delivered one plus the time since its timestamp multiplied by the
// rate. At rate 2, 10 s become 20 s after 5 s. The result is kept between 0 and the duration: 98 +
// 5 gives 100, and 1 - 5 gives 0.
TEST_F(MusicManagerTest, DisplayElapsedAdvancesAtTheRateAndStaysInRange)
{
    MusicManager &m = started();
    const QDateTime t0 = clock.now();
    struct Case {
        const char *name;
        std::optional<double> elapsed;
        bool playing;
        double rate;
        std::optional<double> duration;
        double after;
        std::optional<double> expected;
    };
    // A playing track that reports rate 0 is counted at 1, or its position would stand still.
    // Without a duration there is no upper limit, so 98 + 5 stays 103.
    const Case cases[] = {
        {"no position", std::nullopt, true, 1, 100, 5, std::nullopt},
        {"paused stays", 10, false, 0, 100, 5, 10},
        {"rate 1", 10, true, 1, 100, 5, 15},
        {"rate 2", 10, true, 2, 100, 5, 20},
        {"rate 0 plays at 1", 10, true, 0, 100, 5, 15},
        {"past the duration", 98, true, 1, 100, 5, 100},
        {"no duration, no cap", 98, true, 1, std::nullopt, 5, 103},
        {"before the stamp, not below 0", 1, true, 1, 100, -5, 0},
    };
    for (const Case &c : cases) {
        MediaSnapshot s = track("Song", "Band", c.playing);
        s.elapsed = c.elapsed;
        s.playbackRate = c.rate;
        s.duration = c.duration;
        // All cases share one stamp, and the clock does not move. The elapsed time comes solely
        // from the argument passed to displayElapsed().
        s.timestamp = t0;
        backend().deliver(s);
        EXPECT_EQ(m.displayElapsed(t0.addMSecs(qint64(c.after * 1000))), c.expected) << c.name;
    }
}

TEST_F(MusicManagerTest, SeekClampsAndShowsThePositionAtOnce)
{
    MusicManager &m = started();
    MediaSnapshot s = track("Song", "Band", true);
    s.elapsed = 50;
    s.duration = 200;
    backend().deliver(s);
    backend().calls.clear();
    // Moves the clock away from the time of delivery, so that the timestamp check below proves
    // that the seek has set a new one.
    clock.advance(3);
    m.seek(-4);
    m.seek(250.5);
    m.seek(42.25);
    // NaN passes through ordinary comparisons and cannot be clamped, so it is dropped. The
    // position stays at 42.25 from the seek before it.
    m.seek(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(backend().calls, (QStringList{"seek 0", "seek 200", "seek 42.25"}));
    // Position and stamp change together, before any answer from the player. A new position with
    // the old stamp would have the 3 s since then added to it at once.
    EXPECT_EQ(m.snapshot().elapsed, 42.25);
    EXPECT_EQ(m.snapshot().timestamp, clock.now());

    s.duration.reset();
    backend().deliver(s);
    backend().calls.clear();
    // Without a duration there is no range to clamp to, so the seek is not passed on at all.
    m.seek(10);
    EXPECT_TRUE(backend().calls.isEmpty());
}

TEST_F(MusicManagerTest, CommandsAndNudgeGoToTheBackEndAndChangeNothing)
{
    MusicManager &m = started();
    QSignalSpy snapshots(&m, &MusicManager::snapshotChanged);
    m.send(MediaCommand::nextTrack);
    m.sendCommand(int(MediaCommand::togglePlayPause));
    // 99 is no known command and leaves no trace in the calls below. sendCommand() takes a plain
    // int, so it has to check the range itself.
    m.sendCommand(99);
    m.nudge();
    EXPECT_EQ(backend().calls, (QStringList{"start", "send 3", "send 0", "nudge"}));
    // The manager does not guess the outcome of a command. What is shown changes when the back end
    // delivers its next snapshot.
    EXPECT_EQ(snapshots.count(), 0);
}

TEST_F(MusicManagerTest, SourceAppFromTheDesktopEntryElseFromTheId)
{
    // Needed to get past the running check; this id has no desktop entry on the next line, which
    // makes the manager use the id itself.
    apps->running << "org.example.player";
    apps->apps = {{"vlc", "VLC media player", "vlc"}};
    MusicManager &m = started();
    QSignalSpy changes(&m, &MusicManager::sourceAppChanged);
    backend().deliver(track("Song", "Band", true, "vlc"));
    EXPECT_EQ(m.sourceAppName(), "VLC media player");
    EXPECT_EQ(m.sourceAppIcon(), "vlc");
    backend().deliver(track("Song", "Band", false, "vlc"));
    // Two snapshots from the same player give one signal, so a pause does not make the view reload
    // name and icon.
    EXPECT_EQ(changes.count(), 1);
    backend().deliver(track("Song", "Band", true, "org.example.player"));
    // With no entry, the name is the last part of the id with a capital letter:
    // "org.example.player" becomes "Player". An icon cannot be derived this way and stays empty.
    EXPECT_EQ(m.sourceAppName(), "Player");
    EXPECT_EQ(m.sourceAppIcon(), "");
    backend().deliver(MediaSnapshot::empty());
    EXPECT_EQ(m.sourceAppName(), "");
}

TEST_F(MusicManagerTest, FallsBackOnceAndForGood)
{
    sources->fallbackBackend = std::make_unique<FakeMediaBackend>("fallback");
    started();
    FakeMediaBackend &adapter = backend();
    adapter.deliver(track("Song", "Band", true));
    adapter.fail();
    // Lets anything queued by the failure report run before the result is looked at.
    QCoreApplication::processEvents();
    ASSERT_NE(sources->fallbackGiven, nullptr);
    EXPECT_EQ(music->backend(), sources->fallbackGiven);
    EXPECT_EQ(logLines, QStringList{"Halyn: media adapter unavailable, falling back to MPRIS polling"});
    // The fallback has been started and nothing else. Nothing from the adapter's time is replayed
    // to it.
    EXPECT_EQ(sources->fallbackGiven->calls, QStringList{"start"});
    // A second report (from the fallback or the old adapter) changes nothing.
    sources->fallbackGiven->fail();
    QCoreApplication::processEvents();
    // The fallback's own failure has nowhere further to go: it stays in place, and no second line
    // is logged.
    EXPECT_EQ(music->backend(), sources->fallbackGiven);
    EXPECT_EQ(logLines.size(), 1);
}

// An adapter that is not there differs from one that fails later: the switch happens inside
// start(), without a turn of the event loop, and the log line says "not found".
TEST_F(MusicManagerTest, WithoutTheAdapterTheFallbackServesFromTheStart)
{
    sources->adapterBackend.reset();
    sources->fallbackBackend = std::make_unique<FakeMediaBackend>("fallback");
    started();
    EXPECT_EQ(music->backend(), sources->fallbackGiven);
    EXPECT_EQ(logLines, QStringList{"Halyn: media adapter not found, using MPRIS polling backend"});
}

TEST_F(MusicManagerTest, StopStopsTheBackEndAndDropsItsLateSnapshots)
{
    MusicManager &m = started();
    FakeMediaBackend *adapter = sources->adapterGiven;
    adapter->deliver(track("Song", "Band", true));
    ASSERT_TRUE(m.hasActiveSession());
    m.stop();
    EXPECT_EQ(m.backend(), nullptr);
    // A session was on show, so a stale check was pending. stop() has to cancel it, or it would
    // fire on a manager that is no longer running.
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(MusicManagerTest, LaunchablePlayersAreReadOnce)
{
    apps->launchables = {{"org.gnome.Rhythmbox3", "Rhythmbox", "rhythmbox"}, {"spotify", "Spotify", "spotify"}};
    MusicManager &m = started();
    const QVariantList first = m.launchablePlayers();
    // The second call must be served from the stored list, since the read counter below stays at
    // 1.
    m.launchablePlayers();
    EXPECT_EQ(apps->launchableReads, 1);
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0].toMap().value("name"), "Rhythmbox");
    m.launch("org.gnome.Rhythmbox3");
    EXPECT_EQ(apps->launched, QStringList{"org.gnome.Rhythmbox3"});
}

// "Nothing Playing" after a Clear, its player button pressed: a player on the bus is never
// started again; it comes forward where it can raise its window, else its own cleared track
// shows again (never another player's). "On the bus" is what the bus has told: a player the
// desktop's list only may count as running (list unread, failed, or an entry still asked for)
// is started.
TEST_F(MusicManagerTest, APlayerOnTheBusIsRaisedOrShownAgainAndOnlyOneNotRunningStarts)
{
    struct Case {
        const char *name;
        bool appsSayRunning; // what the desktop's player list answers for mpv
        bool onTheBus; // mpv's MPRIS name is known to be owned
        bool canRaise;
        const char *cleared; // whose track was cleared
        QStringList raised;
        QStringList launched;
        bool shownAgain;
    };
    const Case cases[] = {
        {"running, can raise", true, true, true, "mpv", {"raise mpv"}, {}, false},
        {"running, cannot raise", true, true, false, "mpv", {}, {}, true},
        {"not running", false, false, false, "mpv", {}, {"mpv"}, false},
        {"not known on the bus, the list unsure", true, false, false, "mpv", {}, {"mpv"}, false},
        {"running, cannot raise, another player's track cleared", true, true, false, "vlc", {}, {}, false},
    };
    for (const Case &c : cases) {
        auto players = std::make_shared<FakeMprisPlayers>();
        apps->launched.clear();
        apps->running = {"mpv", "vlc"};
        players->running = {"mpv", "vlc"};
        if (c.canRaise)
            players->raisable = {"mpv"};
        // Built by hand because started() sets no players, and raising or asking the bus needs
        // them.
        MusicEnvironment environment{sources, apps, &clock, &clock, &defaults};
        environment.players = players;
        music = std::make_unique<MusicManager>(environment);
        music->start();
        backend().deliver(track("Song", "Band", false, c.cleared));
        // Cleared while the player still counts as running. If it were removed first, the filter
        // would hide the track and there would be nothing to dismiss.
        music->dismissCurrent();
        ASSERT_FALSE(music->hasActiveSession()) << c.name;
        if (!c.appsSayRunning)
            apps->running.remove("mpv");
        if (!c.onTheBus)
            players->running.remove("mpv");
        // Uses up 170 of the 180 s the paused track has. If it came back with its old activity
        // time, the next stale checks would soon hide it again.
        clock.advance(170);

        music->launch("mpv");
        players->answerAll();
        // The log may hold other requests to the bus, so just the raise calls are compared.
        EXPECT_EQ(players->calls.filter(QRegularExpression("^raise ")), c.raised) << c.name;
        EXPECT_EQ(apps->launched, c.launched) << c.name;
        // In the last case nothing happens at all: mpv is on the bus and so is not started, it
        // cannot raise its window, and the cleared track belongs to vlc.
        EXPECT_EQ(music->hasActiveSession(), c.shownAgain) << c.name;
        if (c.shownAgain) {
            EXPECT_EQ(music->snapshot().title, "Song") << c.name;
            // Shown again now: the paused track stays its full stale time from here.
            clock.advance(MusicManager::kStaleCheckSeconds);
            EXPECT_TRUE(music->hasActiveSession()) << c.name;
        }
        sources->adapterBackend = std::make_unique<FakeMediaBackend>();
    }
}

TEST(MediaSnapshotTest, EmptyKeepsTheMomentOfItsFirstUse)
{
    const QDateTime first = MediaSnapshot::empty().timestamp;
    // The stamp is taken once and then reused, so two empty snapshots carry equal timestamps.
    EXPECT_EQ(MediaSnapshot::empty().timestamp, first);
    EXPECT_FALSE(MediaSnapshot::empty().hasSession);
    // Without title and artist the key is the single character U+0001 and not an empty text, so
    // code that looks for "no track" cannot test the key for emptiness.
    EXPECT_EQ(MediaSnapshot::empty().trackKey(), QString(QChar(1)));
}

TEST_F(MusicManagerTest, LyricsFollowTheShownTrackAndTheQueueNudgesAfterPlaying)
{
    FakeHttpClient http;
    auto players = std::make_shared<FakeMprisPlayers>();
    MusicEnvironment environment{sources, apps, &clock, &clock, &defaults};
    environment.http = &http;
    environment.players = players;
    music = std::make_unique<MusicManager>(environment);
    music->start();

    backend().deliver(track("Song", "Band", true));
    backend().deliver(track("Song", "Band", false)); // the same track: asked once
    ASSERT_EQ(http.sent().size(), 1);
    // The fake HTTP client has not answered, so the lyrics stay in loading. This makes it visible
    // whether a later snapshot resets them.
    EXPECT_EQ(music->lyrics()->state().kind, LyricsState::Kind::loading);
    MediaSnapshot untitled = track("", "Band", true);
    backend().deliver(untitled); // a session without a title leaves the lyrics alone
    EXPECT_EQ(music->lyrics()->state().kind, LyricsState::Kind::loading);
    // The end of the session does reset the lyrics, even with the request still unanswered.
    backend().deliver(MediaSnapshot::empty());
    EXPECT_EQ(music->lyrics()->state().kind, LyricsState::Kind::idle);

    players->running = {"vlc"};
    players->lists["vlc"] = {{"/t/1"}, "/t/1", std::nullopt};
    players->trackMetadata["/t/1"] = {{"xesam:title", "One"}};
    // The queue is read from the fake bus first; play() below needs the answered list.
    music->queue()->refresh(QStringLiteral("vlc"));
    players->answerAll();
    music->queue()->play(1);
    // The nudge waits for the player's answer. Sent together with the request, it would poll while
    // the old track may still be reported.
    EXPECT_FALSE(backend().calls.contains("nudge"));
    players->answerAll();
    EXPECT_TRUE(backend().calls.contains("nudge"));
}
