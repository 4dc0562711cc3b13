/*
 * Drives the polling MPRIS back end step by step: bus answers, time and finished picture downloads
 * come when a test calls answerAll or answerNext, clock.advance and artworkDone. A poll goes from
 * a timer tick, a bus change or a nudge to property requests on the fake players, then to
 * answerFrom, which turns a property map into a snapshot, and last to the delivered list. Each
 * test fills players before start(), because starting already polls. The last part wires the same
 * back end through StandardMediaSources with a catalogue that finishes reading late.
 */
#include "MprisPollingBackend.h"

#include "DesktopMusicPlatform.h"
#include "FakeHttpClient.h"
#include "FakeMprisPlayers.h"
#include "FakeProcessRunner.h"
#include "ManualScheduler.h"

#include <QDBusObjectPath>
#include <gtest/gtest.h>

namespace {
// Second in the preference list given to the back end, after "spotify". Expected call strings are
// built from it too, so the id can change here without touching the tables.
const QString kMusic = QStringLiteral("org.gnome.Rhythmbox3");

// Builds the property map a player would answer with. Times are in microseconds, as MPRIS sends
// them: 12'500'000 stands for 12.5 s. Without a track argument the track id comes from the title
// ("S" gives "/t/S"), so a new title is also a new track for the artwork key.
QVariantMap player(const QString &status, const QString &title, const QString &track = {}, const QString &artUrl = {})
{
    QVariantMap metadata{
        {"xesam:title", title},
        {"xesam:artist", QStringList{"Band"}},
        {"xesam:album", "Record"},
        {"mpris:length", qlonglong(200'000'000)},
        {"mpris:trackid", QVariant::fromValue(QDBusObjectPath(track.isEmpty() ? "/t/" + title : track))}};
    // The key is left out rather than set to an empty text, so a call without artUrl gives
    // metadata that has no address entry.
    if (!artUrl.isEmpty())
        metadata.insert("mpris:artUrl", artUrl);
    return {{"PlaybackStatus", status}, {"Metadata", metadata}, {"Position", qlonglong(12'500'000)}};
}

// The clock and the players are declared before the back end and so are destroyed after it. Both
// callbacks write into this fixture.
class MprisPollingBackendTest : public testing::Test {
protected:
    // Builds a back end on whatever players points to now and starts it. Replace or fill players
    // first: the first poll goes out inside this call, and a later swap of the pointer would not
    // reach a running back end.
    void start()
    {
        // The new back end is built before the assignment destroys the old one, so in the loops
        // below both exist for a moment on the same clock.
        backend = std::make_unique<MprisPollingBackend>(
            players, MprisPollingBackend::Players{"spotify", kMusic},
            [this](const QString &url, std::function<void(QImage)> done) {
                // The download stays open until a test calls artworkDone, which is how a late,
                // failed or missing picture is played out. Just the newest callback is kept, so a
                // test that needs an older one must copy it.
                fetches << url;
                artworkDone = std::move(done);
            },
            clock, clock);
        backend->start([this](const MediaSnapshot &s) { delivered.append(s); }, [] { FAIL() << "never fails"; });
    }
    QString shownTitle() const { return delivered.isEmpty() ? QString("<none>") : delivered.last().titleText(); }

    ManualScheduler clock;
    std::shared_ptr<FakeMprisPlayers> players = std::make_shared<FakeMprisPlayers>();
    std::unique_ptr<MprisPollingBackend> backend;
    QList<MediaSnapshot> delivered;
    QStringList fetches;
    std::function<void(QImage)> artworkDone;
};
}

// The players are asked in list order, and the asking ends at the first one that is playing. If
// nobody plays, the first paused one is shown; a stopped player counts as nothing to show, so
// Spotify stopped and Music paused gives "M".
TEST_F(MprisPollingBackendTest, PlayerChoice)
{
    struct Case {
        const char *name;
        // With nullopt the player is put neither in running nor in state, which is why no request
        // to it may appear in asked.
        std::optional<QString> spotify; // status, or not running
        std::optional<QString> music;
        const char *shown; // title shown; "" for the empty snapshot
        QStringList asked;
    };
    const Case cases[] = {
        {"both playing: Spotify, Music not asked", "Playing", "Playing", "S", {"properties spotify"}},
        {"Spotify paused, Music playing: Music",
         "Paused",
         "Playing",
         "M",
         {"properties spotify", "properties " + kMusic}},
        {"both paused: Spotify, paused", "Paused", "Paused", "S", {"properties spotify", "properties " + kMusic}},
        {"only Music running", std::nullopt, "Paused", "M", {"properties " + kMusic}},
        {"Spotify stopped, Music paused", "Stopped", "Paused", "M", {"properties spotify", "properties " + kMusic}},
        {"none running: empty, nobody asked", std::nullopt, std::nullopt, "", {}},
        {"both stopped: empty", "Stopped", "Stopped", "", {"properties spotify", "properties " + kMusic}},
    };
    for (const Case &c : cases) {
        // A fresh fake per case starts with an empty call log and nobody running, so asked can be
        // compared whole, order included.
        players = std::make_shared<FakeMprisPlayers>();
        delivered.clear();
        if (c.spotify) {
            players->running << "spotify";
            players->state["spotify"] = player(*c.spotify, "S");
        }
        if (c.music) {
            players->running << kMusic;
            players->state[kMusic] = player(*c.music, "M");
        }
        start();
        // This must also serve requests made while it answers: in the "Spotify paused" case Music
        // is asked after Spotify's answer has come.
        players->answerAll();
        // One poll gives one snapshot, whether it asked two players, one or none. The empty result
        // is delivered as well, so that a listener can clear what it shows.
        ASSERT_EQ(delivered.size(), 1) << c.name;
        EXPECT_EQ(players->calls, c.asked) << c.name;
        const MediaSnapshot &s = delivered.first();
        EXPECT_EQ(s.titleText(), QString::fromLatin1(c.shown)) << c.name;
        // Compares the first character: "" starts with the terminating zero and expects no
        // session, "S" and "M" expect one.
        EXPECT_EQ(s.hasSession, *c.shown != 0) << c.name;
        if (s.hasSession) {
            EXPECT_EQ(s.bundleText(), *c.shown == 'S' ? QStringLiteral("spotify") : kMusic) << c.name;
        }
        EXPECT_EQ(backend->current(), s.bundleText()) << c.name;
    }
}

TEST_F(MprisPollingBackendTest, AnswerCarriesTheTrack)
{
    // The time is passed in rather than read inside answerFrom, so the snapshot's timestamp can be
    // compared exactly.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    QVariantMap properties = player("Playing", "Song", "/track/7", "file:///art.png");
    auto answer = MprisPollingBackend::answerFrom(properties, "spotify", now);
    ASSERT_TRUE(answer);
    const MediaSnapshot &s = answer->snapshot;
    EXPECT_TRUE(s.isPlaying);
    EXPECT_EQ(s.playbackRate, 1.0);
    EXPECT_EQ(s.artistText(), "Band");
    EXPECT_EQ(s.albumText(), "Record");
    // 12'500'000 µs become 12.5 s here, and the length of 200'000'000 µs becomes 200 s below.
    EXPECT_EQ(s.elapsed, 12.5);
    EXPECT_EQ(s.duration, 200.0);
    // The key is the player id, a colon and the track id. The prefix keeps equal track ids of two
    // players apart.
    EXPECT_EQ(s.artworkID, "spotify:/track/7");
    EXPECT_EQ(s.timestamp, now);
    EXPECT_EQ(answer->artworkUrl, "file:///art.png");

    // toMap() returns a copy, so the edits below take effect once the map is written back into
    // properties.
    QVariantMap metadata = properties["Metadata"].toMap();
    metadata["xesam:album"] = QString();
    metadata["xesam:artist"] = QStringList{"A", "B"};
    metadata.remove("mpris:trackid");
    properties["Metadata"] = metadata;
    properties["PlaybackStatus"] = "Paused";
    answer = MprisPollingBackend::answerFrom(properties, "spotify", now);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->snapshot.album); // an empty album is no album
    EXPECT_EQ(answer->snapshot.artistText(), "A, B");
    EXPECT_EQ(answer->snapshot.playbackRate, 0.0);
    EXPECT_EQ(answer->snapshot.artworkID, "spotify:file:///art.png"); // no track id: the address

    // Both parts are required: a status without metadata gives no answer, and the next line shows
    // the same for metadata without a status, although that map still holds a title.
    EXPECT_FALSE(MprisPollingBackend::answerFrom({{"PlaybackStatus", "Playing"}}, "spotify", now)); // no track
    EXPECT_FALSE(MprisPollingBackend::answerFrom({{"Metadata", metadata}}, "spotify", now)); // no status
}

// Players differ in the type they use for times, so signed and unsigned integers, doubles and
// number texts are all accepted and divided by a million. Everything that is not a finite,
// non-negative number gives nullopt rather than 0, which would read as a real position.
TEST(MprisPollingBackend, NumberParsing)
{
    struct Case {
        QVariant value;
        std::optional<double> seconds;
    };
    // The text rows set the limits of the parser. "12,5e6" is read as 12.5e6 µs and gives 12.5 s,
    // while a space before or after the digits rejects the whole text. true is refused too, though
    // QVariant could convert it to a number.
    const Case cases[] = {
        {qlonglong(12'500'000), 12.5},
        {qulonglong(200'000'000), 200.0},
        {int(1'000'000), 1.0},
        {uint(3'000'000), 3.0},
        {2.5e6, 2.5},
        {QString("12500000"), 12.5},
        {QString("12,5e6"), 12.5}, // a decimal comma
        {QString("1500000.5"), 1.5000005},
        {QString(""), std::nullopt},
        {QString(" 12"), std::nullopt},
        {QString("12 "), std::nullopt},
        {QString("abc"), std::nullopt},
        {QString("nan"), std::nullopt},
        {std::nan(""), std::nullopt},
        {INFINITY, std::nullopt},
        {qlonglong(-1), std::nullopt},
        {true, std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Case &c : cases) {
        const auto got = MprisPollingBackend::secondsFromMicros(c.value);
        // Has to be an ASSERT: if just one side held a value, the comparison below would
        // dereference an empty optional.
        ASSERT_EQ(got.has_value(), c.seconds.has_value()) << c.value.toString().toStdString();
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.seconds) << c.value.toString().toStdString();
        }
    }
}

TEST_F(MprisPollingBackendTest, PollsEveryThreeSecondsAndOnChangesOneAtATime)
{
    players->running << "spotify";
    players->state["spotify"] = player("Playing", "S");
    start();
    // The request made by start() is left unanswered on purpose, which keeps the first poll
    // running for the three triggers that follow.
    EXPECT_EQ(players->pendingCount(), 1);
    // Triggers while the first poll runs are dropped, not queued.
    players->announce({"spotify"});
    backend->nudge();
    // A full period passes with the poll still open. The call count of 1 shows that the tick
    // starts no second poll beside it.
    clock.advance(3.0);
    EXPECT_EQ(players->calls.size(), 1);
    EXPECT_TRUE(backend->isPolling());
    players->answerAll();
    EXPECT_FALSE(backend->isPolling());
    // The dropped triggers leave nothing behind: after the answer there is one snapshot and no
    // follow-up poll.
    EXPECT_EQ(delivered.size(), 1);

    clock.advance(3.0);
    EXPECT_EQ(players->calls.size(), 2);
    players->answerAll();
    players->announce({"vlc"}); // another player's change is not ours
    EXPECT_EQ(players->calls.size(), 2);
    // One announcement that names the player twice, by full bus name and by short id, causes a
    // single poll, so the count goes from 2 to 3.
    players->announce({"org.mpris.MediaPlayer2.spotify", "spotify"});
    EXPECT_EQ(players->calls.size(), 3);
    players->answerAll();

    // After stop() the timer, the bus changes and nudge() are all dead: 30 s would otherwise bring
    // ten more polls.
    backend->stop();
    clock.advance(30.0);
    players->announce({"spotify"});
    backend->nudge();
    EXPECT_EQ(players->calls.size(), 3);
}

// stop() prevents new polls but does not cancel the one in flight, so a listener must be ready for
// one more snapshot after it has stopped the back end.
TEST_F(MprisPollingBackendTest, AStopDuringAPollStillDeliversOnce)
{
    players->running << "spotify";
    players->state["spotify"] = player("Playing", "S");
    start();
    backend->stop();
    players->answerAll();
    EXPECT_EQ(delivered.size(), 1);
}

TEST_F(MprisPollingBackendTest, ArtworkOncePerIdentityAfterTheSnapshot)
{
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    players->running << "spotify";
    players->state["spotify"] = player("Playing", "A", "/t/a", "https://art.test/a.jpg");
    start();
    players->answerAll();
    // The snapshot goes out first, without a picture; the picture follows.
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_TRUE(delivered.last().artwork.isNull());
    EXPECT_EQ(fetches, QStringList{"https://art.test/a.jpg"});
    // Finishing the download delivers the same snapshot a second time, now with the picture,
    // without a new poll.
    artworkDone(red);
    ASSERT_EQ(delivered.size(), 2);
    EXPECT_EQ(delivered.last().artwork, red);
    EXPECT_EQ(delivered.last().titleText(), "A");

    clock.advance(3.0);
    players->answerAll();
    EXPECT_EQ(fetches.size(), 1); // same track: not fetched again, the picture is reused
    EXPECT_EQ(delivered.last().artwork, red);

    // A picture that fails is not asked for again either.
    players->state["spotify"] = player("Playing", "B", "/t/b", "https://art.test/b.jpg");
    clock.advance(3.0);
    players->answerAll();
    EXPECT_EQ(fetches.size(), 2);
    // Taken so that the null picture can be shown to deliver nothing: a repeat of the snapshot
    // would tell the listener nothing new.
    const int before = int(delivered.size());
    artworkDone(QImage());
    EXPECT_EQ(delivered.size(), before);
    clock.advance(3.0);
    players->answerAll();
    // The key "spotify:/t/b" stays marked as tried after the failure. Without that, a broken
    // address would be downloaded again every 3 s.
    EXPECT_EQ(fetches.size(), 2);
    EXPECT_TRUE(delivered.last().artwork.isNull());

    // A picture that arrives after the track changed is not shown with the new track.
    players->state["spotify"] = player("Playing", "C", "/t/c", "https://art.test/c.jpg");
    clock.advance(3.0);
    players->answerAll();
    // A copy, so that C's callback stays at hand whatever artworkDone holds by the time the track
    // has changed.
    auto lateForC = artworkDone;
    // D has no address, so no download of its own could replace or hide a wrongly applied picture
    // of C.
    players->state["spotify"] = player("Playing", "D", "/t/d");
    clock.advance(3.0);
    players->answerAll();
    lateForC(red);
    EXPECT_EQ(delivered.last().titleText(), "D");
    EXPECT_TRUE(delivered.last().artwork.isNull());
}

// Players often send a track's address in a later change than its title: the address is
// fetched when it comes, not skipped because the track is the one already shown. A track
// without an address in between leaves the picture to the track it belongs to.
TEST_F(MprisPollingBackendTest, ATrackWithoutAnAddressLeavesThePictureAsItIs)
{
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    players->running << "spotify";
    players->state["spotify"] = player("Playing", "A", "/t/a");
    start();
    players->answerAll();
    ASSERT_EQ(delivered.size(), 1);
    EXPECT_TRUE(fetches.isEmpty());

    players->state["spotify"] = player("Playing", "A", "/t/a", "https://art.test/a.jpg");
    clock.advance(3.0);
    players->answerAll();
    // The artwork key is "spotify:/t/a" in both polls and just the address is new. A check on the
    // key alone would skip this download.
    ASSERT_EQ(fetches, QStringList{"https://art.test/a.jpg"});
    artworkDone(red);
    EXPECT_EQ(delivered.last().artwork, red);
    EXPECT_EQ(delivered.last().titleText(), "A");

    // B brings no address and so does not take over the stored picture. It is shown without one,
    // while A's picture is kept for A's return.
    players->state["spotify"] = player("Playing", "B", "/t/b");
    clock.advance(3.0);
    players->answerAll();
    EXPECT_EQ(delivered.last().titleText(), "B");
    EXPECT_TRUE(delivered.last().artwork.isNull());
    players->state["spotify"] = player("Playing", "A", "/t/a", "https://art.test/a.jpg");
    clock.advance(3.0);
    players->answerAll();
    EXPECT_EQ(delivered.last().artwork, red);
    // Still the one download from before: A's picture came from what was kept, not from the
    // network.
    EXPECT_EQ(fetches.size(), 1);
}

// A stopped or gone back end shows no late picture, and one stopped during its poll does not
// fetch the picture it could never show.
TEST_F(MprisPollingBackendTest, NoPictureAfterStopOrDestruction)
{
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    struct Case {
        const char *name;
        std::function<void()> before; // before the poll is answered
        std::function<void()> after; // after, while the picture loads
        int fetched;
    };
    const Case cases[] = {
        {"stopped during the poll", [this] { backend->stop(); }, [] {}, 0},
        {"stopped while the picture loads", [] {}, [this] { backend->stop(); }, 1},
        {"gone while the picture loads", [] {}, [this] { backend.reset(); }, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delivered.clear();
        fetches.clear();
        // Cleared so that the check after the poll can tell whether this case started a download.
        // A callback left from the previous case would be run by mistake.
        artworkDone = nullptr;
        players->running = {"spotify"};
        players->state["spotify"] = player("Playing", "A", "/t/a", "https://art.test/a.jpg");
        start();
        c.before();
        players->answerAll();
        // In the last case this destroys the back end while its download callback is still held
        // here. Running that callback afterwards must neither touch the destroyed object nor
        // deliver anything.
        c.after();
        EXPECT_EQ(fetches.size(), c.fetched);
        if (artworkDone)
            artworkDone(red);
        // The one delivery is the plain snapshot. It arrives even when stop() came before the
        // answer, but the picture never follows.
        ASSERT_EQ(delivered.size(), 1);
        EXPECT_TRUE(delivered.last().artwork.isNull());
        // Ends the stopped back end before the next case starts one. After the "gone" case the
        // pointer is already null and this does nothing.
        backend.reset();
    }
}

TEST_F(MprisPollingBackendTest, NoPlayerClearsTheArtworkKey)
{
    players->running << "spotify";
    players->state["spotify"] = player("Playing", "A", "/t/a", "https://art.test/a.jpg");
    start();
    players->answerAll();
    ASSERT_EQ(fetches.size(), 1);
    artworkDone(QImage()); // ended: a download still running would serve the track's return
    // The player leaves without an announcement, so the tick 3 s later is what finds it gone.
    players->running.clear();
    clock.advance(3.0);
    players->answerAll();
    EXPECT_FALSE(delivered.last().hasSession);
    // With nobody left to poll the timer rests, so the return below has to be noticed through the
    // announcement.
    EXPECT_FALSE(backend->isTicking());
    players->running << "spotify";
    players->announce({"spotify"});
    players->answerAll();
    EXPECT_EQ(fetches.size(), 2); // the same track after a gap is fetched again
}

// A command goes to the player on show. Before any answer has come, it goes to the first running
// one in preference order, so a button pressed right after the start still works.
TEST_F(MprisPollingBackendTest, CommandsGoToTheShownOrFirstRunningPlayer)
{
    struct Case {
        const char *name;
        QStringList running;
        bool polledFirst;
        QString expected; // empty: nothing sent
    };
    const Case cases[] = {
        {"no player known, only Music running", {kMusic}, false, "command " + kMusic + " 1"},
        {"no player known, both running", {"spotify", kMusic}, false, "command spotify 1"},
        {"none running", {}, false, ""},
        {"the shown player", {"spotify", kMusic}, true, "command " + kMusic + " 1"},
    };
    for (const Case &c : cases) {
        players = std::make_shared<FakeMprisPlayers>();
        for (const QString &id : c.running)
            players->running << id;
        players->state["spotify"] = player("Paused", "S");
        players->state[kMusic] = player("Playing", "M");
        start();
        // When skipped, the first poll stays unanswered and the back end has no shown player. When
        // answered, Spotify is paused and Music plays, so Music is on show although Spotify comes
        // first in the list.
        if (c.polledFirst)
            players->answerAll();
        // Removes the property requests of the first poll, so that the log holds the command
        // alone. The 1 at its end is the number of MediaCommand::play.
        players->calls.clear();
        backend->send(MediaCommand::play);
        EXPECT_EQ(players->calls, c.expected.isEmpty() ? QStringList() : QStringList{c.expected}) << c.name;
    }
}

TEST_F(MprisPollingBackendTest, CommandsAndSeeksArePolledAfterAFifthOfASecond)
{
    players->running << "spotify";
    players->state["spotify"] = player("Playing", "S");
    start();
    // Unlike send(), seek() does not fall back to the first running player, since a position
    // belongs to the track on show.
    backend->seek(42.5); // nobody shown yet: nothing
    players->answerAll();
    EXPECT_EQ(players->calls, QStringList{"properties spotify"});

    backend->seek(42.5);
    EXPECT_EQ(players->calls.last(), "setPosition spotify 42.5");
    // The wait of 0.2 s counts from this answer, not from the seek itself. 0.19 s later nothing
    // has been asked; the next 0.01 s completes it.
    players->answerNext(); // the seek's answer
    clock.advance(0.19);
    EXPECT_EQ(players->calls.size(), 2);
    clock.advance(0.01);
    EXPECT_EQ(players->calls.last(), "properties spotify");
    players->answerAll();

    backend->send(MediaCommand::nextTrack);
    EXPECT_EQ(players->calls.last(), "command spotify 3");
    // A whole second without an answer brings no poll. All the steps of this test add up to 1.4 s,
    // below the 3 s period, so no regular tick can be mistaken for the delayed poll.
    clock.advance(1.0);
    EXPECT_EQ(players->calls.last(), "command spotify 3"); // not before the player answered
    players->answerNext();
    clock.advance(0.2);
    EXPECT_EQ(players->calls.last(), "properties spotify");
}

TEST_F(MprisPollingBackendTest, TicksOnlyWhileAPlayerRunsAndTheScreensAreAwake)
{
    start();
    EXPECT_FALSE(backend->isTicking()); // nothing to poll
    clock.advance(30.0);
    EXPECT_TRUE(players->calls.isEmpty());

    // A player appearing is a change of ours: polled at once, then every 3 s.
    players->running << "spotify";
    players->state["spotify"] = player("Playing", "S");
    players->announce({"spotify"});
    players->answerAll();
    EXPECT_TRUE(backend->isTicking());
    // The period restarts with the poll that the announcement caused: one more request after 3 s
    // makes two in all.
    clock.advance(3.0);
    EXPECT_EQ(players->calls.size(), 2);
    players->answerAll();

    backend->sleep();
    EXPECT_FALSE(backend->isTicking());
    // While asleep, a change, a nudge and 30 s of time are all ignored, and none of them is saved
    // up: wake() below makes exactly one poll.
    players->announce({"spotify"});
    backend->nudge();
    clock.advance(30.0);
    EXPECT_EQ(players->calls.size(), 2);
    backend->wake();
    EXPECT_EQ(players->calls.size(), 3); // at once
    players->answerAll();
    EXPECT_TRUE(backend->isTicking());
}

namespace {
// A catalogue that has not read yet when asked, and reads later: it then knows Rhythmbox as
// the music player and tells its watchers.
class LateCatalogue final : public DesktopEntries {
public:
    Availability availability() const override { return m_read ? Availability::Read : Availability::Reading; }
    // Answers for the one MIME type audio/mpeg, and with nothing until the reading is done, so a
    // caller that asks too early has to ask again when it is told of the change.
    std::optional<DesktopEntry> defaultFor(const QString &mimeType) const override
    {
        if (!m_read || mimeType != "audio/mpeg")
            return std::nullopt;
        return DesktopEntry{kMusic, "Rhythmbox", "rhythmbox", true};
    }
    // Holds one callback at a time: a second watch() would replace the first, and destroying
    // either Watch would clear it. That is enough for the single back end below.
    std::unique_ptr<DesktopEntriesWatch> watch(std::function<void()> changed) override
    {
        m_changed = std::move(changed);
        return std::make_unique<Watch>(m_changed);
    }
    // The flag is set before the callback runs, because a watcher may call defaultFor() from
    // inside it and must then find the entry.
    void finishReading()
    {
        m_read = true;
        if (m_changed)
            m_changed();
    }
    bool watched() const { return bool(m_changed); }

private:
    // Refers to the catalogue's own callback rather than to a copy, so destroying the watch ends
    // the notifications. The catalogue must therefore outlive its watches.
    struct Watch final : DesktopEntriesWatch {
        explicit Watch(std::function<void()> &changed) : changed(changed) {}
        ~Watch() override { changed = nullptr; }
        std::function<void()> &changed;
    };
    bool m_read = false;
    std::function<void()> m_changed;
};
}

// The fallback made while the desktop catalogue is still reading knows no music player; once
// the catalogue has read, the player it names is asked, and a gone back end is told nothing.
TEST(StandardMediaSources, TheFallbackAsksTheMusicPlayerOnceTheCatalogueHasRead)
{
    ManualScheduler clock;
    FakeProcessRunner runner;
    FakeHttpClient http;
    LateCatalogue catalogue;
    auto players = std::make_shared<FakeMprisPlayers>();
    players->running << kMusic;
    players->state[kMusic] = player("Playing", "M");
    StandardMediaSources sources(
        clock, clock, runner, players, http, [] { return std::shared_ptr<BackgroundRunner>(); }, catalogue);

    auto backend = sources.fallback();
    ASSERT_TRUE(backend);
    QList<MediaSnapshot> delivered;
    backend->start([&](const MediaSnapshot &s) { delivered.append(s); }, [] {});
    players->answerAll();
    ASSERT_FALSE(delivered.isEmpty());
    // With no music player named yet, the running Rhythmbox is not asked, yet an empty snapshot is
    // still delivered.
    EXPECT_TRUE(players->calls.isEmpty()) << "no music player known yet";
    EXPECT_FALSE(delivered.last().hasSession);

    // Nobody announces a change on the bus and no time passes, so the request that follows comes
    // from the catalogue's notification alone.
    catalogue.finishReading();
    players->answerAll();
    EXPECT_EQ(players->calls, QStringList{"properties " + kMusic});
    ASSERT_FALSE(delivered.isEmpty());
    EXPECT_EQ(delivered.last().titleText(), "M");

    backend.reset();
    // Destroying the back end has destroyed its Watch, which cleared the callback. A later change
    // in the catalogue then has nothing to call.
    EXPECT_FALSE(catalogue.watched());
}
