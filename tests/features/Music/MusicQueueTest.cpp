/*
 * Reads a media player's queue through a fake player service and checks what is shown and what can
 * be played from it. The fake logs requests and holds the answers until answerAll, so a test can
 * look at the state between asking and answering. A read goes from refresh through canRaise and
 * trackList to metadata for a window of at most 120 entries, and ends as loaded or unavailable.
 * Tests fill the fake's lists first, then refresh, then let the answers in.
 */
#include "QueueManager.h"

#include "FakeMprisPlayers.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
using Kind = QueueState::Kind;

// The members are public because the table in PrivateQueuesAndFailures reaches them through a
// MusicQueueTest reference, which protected access would not allow from a derived test class.
class MusicQueueTest : public testing::Test {
public:
    void SetUp() override { players->running = {"vlc", "spotify"}; }

    // A track list of `total` tracks /t/1 … /t/total playing `current` (0: none).
    void playlist(const QString &player, int total, int current, std::optional<QString> name = std::nullopt)
    {
        MprisPlayers::TrackList list;
        for (int i = 1; i <= total; ++i) {
            const QString id = QStringLiteral("/t/%1").arg(i);
            list.trackIds << id;
            // Lengths are given in microseconds, so track i lasts i seconds: track 181 has
            // 181'000'000 and must come out as 181.0. The two artists are there to show the join
            // to "A, B".
            players->trackMetadata[id] = {{"mpris:trackid", id},
                                          {"xesam:title", QStringLiteral("Track %1").arg(i)},
                                          {"xesam:artist", QStringList{"A", "B"}},
                                          {"mpris:length", qlonglong(i) * 1'000'000}};
        }
        // An empty id stands for a player that does not say which track is current.
        list.currentTrackId = current ? QStringLiteral("/t/%1").arg(current) : QString();
        list.playlist = name;
        players->lists[player] = list;
    }

    // Must stay declared before queue, since members are initialised in declaration order and
    // queue is built from this pointer.
    std::shared_ptr<FakeMprisPlayers> players = std::make_shared<FakeMprisPlayers>();
    QueueManager queue{players};
};
}

TEST(MusicQueue, WindowAroundTheCurrentTrack)
{
    struct Case {
        int total, current, first, last;
    };
    // A window holds up to 120 entries and starts 10 before the current one: 150 gives 140 to 259.
    // Near an end it is shifted rather than shortened, so 295 of 300 gives 181 to 300. With no
    // tracks, last is 0 and first is 1, which makes an empty range.
    const Case cases[] = {
        {300, 295, 181, 300}, {300, 5, 1, 120}, {300, 0, 1, 120},   {300, 150, 140, 259},
        {120, 100, 1, 120},   {7, 3, 1, 7},     {121, 121, 2, 121}, {0, 0, 1, 0},
    };
    for (const Case &c : cases) {
        const QueueWindow w = QueueWindow::around(c.total, c.current);
        EXPECT_EQ(w.first, c.first) << c.total << " at " << c.current;
        EXPECT_EQ(w.last, c.last) << c.total << " at " << c.current;
    }
}

TEST_F(MusicQueueTest, ReadsTheWindowWithPositionsAndCurrent)
{
    playlist("vlc", 300, 295, QStringLiteral("Evening"));
    queue.refresh(QStringLiteral("vlc"));
    EXPECT_EQ(queue.state().kind, Kind::loading);
    players->answerAll();
    // The log proves that metadata is asked for the 120 tracks of the window and not for all 300.
    EXPECT_EQ(players->calls, (QStringList{"canRaise vlc", "trackList vlc", "metadata vlc 120"}));
    const QueueState &s = queue.state();
    ASSERT_EQ(s.kind, Kind::loaded);
    ASSERT_EQ(s.items.size(), 120);
    EXPECT_EQ(s.items.first().position, 181);
    EXPECT_EQ(s.items.last().position, 300);
    // Position and id both say 181: positions count from 1 in the player's whole list, not within
    // the window.
    EXPECT_EQ(s.items.first(), (QueueItem{181, "Track 181", "A, B", 181.0, "/t/181"}));
    EXPECT_EQ(s.currentPosition, 295);
    EXPECT_EQ(s.playlist, "Evening");
    EXPECT_EQ(queue.currentPosition(), 295);
    EXPECT_EQ(queue.items().first().toMap().value("duration").toDouble(), 181.0);
}

TEST_F(MusicQueueTest, UnknownCurrentReadsFromTheStart)
{
    playlist("vlc", 300, 0, QString());
    queue.refresh(QStringLiteral("vlc"));
    players->answerAll();
    ASSERT_EQ(queue.state().kind, Kind::loaded);
    EXPECT_EQ(queue.state().items.first().position, 1);
    EXPECT_EQ(queue.state().items.last().position, 120);
    EXPECT_FALSE(queue.state().currentPosition);
    EXPECT_FALSE(queue.state().playlist); // an empty name is no name
}

TEST_F(MusicQueueTest, TracksTheListNoLongerKnowsKeepTheirPlaces)
{
    playlist("vlc", 4, 1);
    // The id stays in the track list while its metadata is gone. The entry is dropped, but the
    // later ones keep positions 3 and 4 instead of moving up.
    players->trackMetadata.remove("/t/2");
    // A missing length gives an entry without a duration; the entry itself stays.
    players->trackMetadata["/t/3"].remove("mpris:length");
    queue.refresh(QStringLiteral("vlc"));
    players->answerAll();
    const QList<QueueItem> &items = queue.state().items;
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1].position, 3);
    EXPECT_FALSE(items[1].duration);
    EXPECT_EQ(items[2].position, 4);
}

TEST_F(MusicQueueTest, PrivateQueuesAndFailures)
{
    struct Case {
        const char *name;
        std::optional<QString> player;
        std::function<void(MusicQueueTest &)> setup;
        QStringList calls;
    };
    // The expected calls show how far each read gets: no player or one that is not running causes
    // no request at all, a missing or empty track list stops before metadata, and failing metadata
    // stops after it.
    const Case cases[] = {
        {"no player", std::nullopt, [](MusicQueueTest &) {}, {}},
        {"a player that is not running", QStringLiteral("rhythmbox"), [](MusicQueueTest &) {}, {}},
        {"no track list",
         QStringLiteral("spotify"),
         [](MusicQueueTest &) {},
         {"canRaise spotify", "trackList spotify"}},
        {"an empty track list",
         QStringLiteral("vlc"),
         [](MusicQueueTest &t) { t.playlist("vlc", 0, 0); },
         {"canRaise vlc", "trackList vlc"}},
        {"metadata fails",
         QStringLiteral("vlc"),
         [](MusicQueueTest &t) {
             t.playlist("vlc", 3, 1);
             t.players->metadataFails = true;
         },
         {"canRaise vlc", "trackList vlc", "metadata vlc 3"}},
    };
    for (const Case &c : cases) {
        auto players = std::make_shared<FakeMprisPlayers>();
        // The setup functions work on the fixture's own players, so the new fake has to be swapped
        // in before they run. The fixture's queue was built on an earlier fake, hence the separate
        // manager below.
        std::swap(players, this->players);
        this->players->running = {"vlc", "spotify"};
        c.setup(*this);
        QueueManager fresh(this->players);
        fresh.refresh(c.player);
        this->players->answerAll();
        EXPECT_EQ(fresh.state().kind, Kind::unavailable) << c.name;
        EXPECT_EQ(this->players->calls, c.calls) << c.name;
    }
}

TEST_F(MusicQueueTest, OneReadAtATimeAndTheListStaysWhileReadAgain)
{
    playlist("vlc", 5, 2);
    queue.refresh(QStringLiteral("vlc"));
    queue.refresh(QStringLiteral("vlc")); // dropped, not queued
    // Leaves canRaise out, so that only the requests that read the list are compared.
    const auto reads = [&] { return players->calls.filter(QRegularExpression("^(trackList|metadata) ")); };
    EXPECT_EQ(reads(), QStringList{"trackList vlc"});
    players->answerAll();
    EXPECT_EQ(reads(), (QStringList{"trackList vlc", "metadata vlc 5"}));
    // A copy, so that the comparisons below are against the state as it was here.
    const QueueState shown = queue.state();

    QSignalSpy changes(&queue, &QueueManager::stateChanged);
    players->metadataFails = true;
    queue.refresh(QStringLiteral("vlc"));
    EXPECT_TRUE(queue.isFetching());
    EXPECT_EQ(queue.state(), shown); // no loading state in between
    players->answerAll();
    EXPECT_EQ(queue.state(), shown); // a failed read keeps the list
    EXPECT_FALSE(queue.isFetching());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(MusicQueueTest, AnotherPlayerNeverShowsTheOldList)
{
    playlist("vlc", 5, 2);
    queue.refresh(QStringLiteral("vlc"));
    players->answerAll();
    ASSERT_EQ(queue.state().kind, Kind::loaded);

    // The old list goes as soon as another player is asked for, before any answer. This differs
    // from reading the same player again, where the list stays.
    queue.refresh(QStringLiteral("spotify"));
    EXPECT_EQ(queue.state().kind, Kind::loading);
    players->answerAll();
    EXPECT_EQ(queue.state().kind, Kind::unavailable);

    // A read under way for the old player is not applied over the new one's state.
    queue.refresh(QStringLiteral("vlc"));
    queue.refresh(std::nullopt);
    players->answerAll();
    EXPECT_EQ(queue.state().kind, Kind::unavailable);
}

TEST_F(MusicQueueTest, PlayMarksTheEntryAtOnceAndReportsTheAnswer)
{
    playlist("vlc", 5, 2);
    queue.refresh(QStringLiteral("vlc"));
    players->answerAll();
    QSignalSpy played(&queue, &QueueManager::played);

    queue.play(4);
    // The mark moves before the player has answered; the played signal waits for the answer.
    EXPECT_EQ(queue.currentPosition(), 4);
    EXPECT_EQ(players->calls.last(), "goTo vlc /t/4");
    EXPECT_EQ(played.count(), 0);
    players->answerAll();
    EXPECT_EQ(played.count(), 1);

    // An unknown position sends nothing and leaves the mark where it was, so the last logged call
    // is still the one for entry 4.
    queue.play(99); // not in the list
    EXPECT_EQ(players->calls.last(), "goTo vlc /t/4");
    EXPECT_EQ(queue.currentPosition(), 4);

    QueueManager empty(players);
    bool completed = false;
    // This manager was never refreshed and so has no player to ask. The callback still runs,
    // before play returns, so a caller waiting for it is not left hanging.
    empty.play(QueueItem{1, "x", "y", {}, "/t/1"}, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(empty.state().kind, Kind::idle);
}
