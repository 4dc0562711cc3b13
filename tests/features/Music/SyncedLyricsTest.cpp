/*
 * Covers the lyrics lookup from reading one record to the whole chain of requests. A load asks for
 * the exact track, then searches with title and artist, then with the title alone, and stops at
 * the first usable lyrics. The fake client keeps each request until the test answers it by its
 * index, so answers can come late or after the lookup was replaced. The tests also settle what is
 * remembered: found lyrics and definitive "no lyrics" answers, but not failures.
 */
#include "LyricsManager.h"

#include "FakeHttpClient.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {
using Kind = LyricsState::Kind;

// A null string leaves the field out, while an empty one is written as an empty field. Passing {}
// therefore means "no such field" and "" means "present but empty".
QJsonObject record(const QString &synced, const QString &plain, std::optional<double> duration = std::nullopt)
{
    QJsonObject r;
    if (!synced.isNull())
        r.insert("syncedLyrics", synced);
    if (!plain.isNull())
        r.insert("plainLyrics", plain);
    if (duration)
        r.insert("duration", *duration);
    return r;
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
QByteArray json(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

const QString kSynced = QStringLiteral("[00:01.00]one\n[00:02.00]two");

// A lyrics manager over a client whose answers the test gives.
struct LyricsRig {
    FakeHttpClient http;
    LyricsManager manager{&http, {QUrl("https://lyrics.test"), "Halyn (https://example.test/halyn)"}};

    int sent() const { return int(http.sent().size()); }
    QString path(int index) const { return http.sent().at(index).request.url.path(); }
    QUrlQuery query(int index) const { return QUrlQuery(http.sent().at(index).request.url); }
    // The index counts requests in the order they were sent, from 0 and across all lookups of this
    // rig.
    void reply(int index, int status, const QByteArray &body = {})
    {
        http.reply(index, FakeHttpClient::response(status, body));
    }
    void fail(int index, HttpResponse::Error error) { http.reply(index, FakeHttpClient::failure(error)); }
    // The defaults describe a fully known track of 200 s, so most tests only name a title. Loads
    // with different titles count as different tracks.
    void load(const QString &title, std::optional<QString> artist = QStringLiteral("Band"),
              std::optional<QString> album = QStringLiteral("Record"), std::optional<double> duration = 200.0)
    {
        manager.load(title, artist, album, duration);
    }
};

class SyncedLyricsTest : public testing::Test, public LyricsRig {};
}

TEST(SyncedLyrics, InterpretPrefersTimedLinesThenPlainText)
{
    EXPECT_EQ(LyricsAnswers::interpret(record(kSynced, "plain")).kind, Kind::synced);
    EXPECT_EQ(LyricsAnswers::interpret(record("no tags at all", "a\n\nb")), LyricsState::plainText({"a", "", "b"}));
    // Only the line feed splits plain text; a carriage return stays at the end of its line.
    EXPECT_EQ(LyricsAnswers::interpret(record("", "x\r\ny")), LyricsState::plainText({"x\r", "y"}));
    EXPECT_EQ(LyricsAnswers::interpret(record({}, {})).kind, Kind::unavailable);
    // A JSON null counts as no text, and the instrumental mark does not produce lyrics of its own.
    EXPECT_EQ(LyricsAnswers::interpret(QJsonObject{{"instrumental", true}, {"plainLyrics", QJsonValue()}}).kind,
              Kind::unavailable);
}

TEST(SyncedLyrics, PickBestTable)
{
    struct Case {
        const char *name;
        QJsonArray records;
        std::optional<double> duration;
        int chosen; // index of the record whose lyrics win; -1: nothing fits
    };
    const QJsonObject noLyrics = record({}, {}, 200);
    // A record fits when its length is at most 8 s away: 208 fits 200, 208.5 does not. A missing
    // length counts as -1, which is 201 away from 200 but exactly 8 away from 7. Among those that
    // fit, timed lyrics beat plain ones, then the smaller distance wins: 201 beats 205 for 200,
    // and 198 and 202 tie at 2, so the earlier stays. A duration of 0 lets records of 50 and 3
    // both through, and 3 is closer.
    const Case cases[] = {
        {"a record without lyrics is never chosen", {noLyrics}, 200.0, -1},
        {"208 s is inside the window of 200 s", {record({}, "in", 208)}, 200.0, 0},
        {"208.5 s is outside", {record({}, "out", 208.5)}, 200.0, -1},
        {"no duration counts as -1 s: dropped for 200 s", {record({}, "x")}, 200.0, -1},
        {"no duration counts as -1 s: kept for 7 s", {record({}, "x")}, 7.0, 0},
        {"synced beats plain whatever the distance", {record({}, "plain", 200), record(kSynced, {}, 207)}, 200.0, 1},
        {"plain never replaces synced", {record(kSynced, {}, 207), record({}, "plain", 200)}, 200.0, 0},
        {"closer synced wins", {record(kSynced, {}, 205), record(kSynced + "\n[00:03.00]c", {}, 201)}, 200.0, 1},
        {"a tie keeps the earlier", {record(kSynced, {}, 198), record(kSynced + "\n[00:03.00]c", {}, 202)}, 200.0, 0},
        {"without a duration the first synced wins",
         {record({}, "p"), record(kSynced, {}, 1), record(kSynced + "\n[00:03.00]c", {})},
         std::nullopt,
         1},
        {"a zero duration opens the window but still ranks",
         {record(kSynced, {}, 50), record(kSynced + "\n[00:03.00]c", {}, 3)},
         0.0,
         1},
        {"a non-finite duration counts as none",
         {record(kSynced, {}, 50), record(kSynced + "\n[00:03.00]c", {}, 3)},
         std::nan(""),
         0},
        {"non-objects are skipped", {QJsonValue(3), record({}, "p", 200)}, 200.0, 1},
    };
    for (const Case &c : cases) {
        const auto best = LyricsAnswers::pickBest(c.records, c.duration);
        if (c.chosen < 0) {
            EXPECT_FALSE(best) << c.name;
        } else {
            ASSERT_TRUE(best) << c.name;
            // Compares lyrics, not indexes. That is why competing timed records differ by an extra
            // third line: with equal texts a wrong choice would go unnoticed.
            EXPECT_EQ(*best, LyricsAnswers::interpret(c.records.at(c.chosen).toObject())) << c.name;
        }
    }
    // A chosen record whose timed text holds no tag and has no plain text is "no lyrics".
    EXPECT_EQ(LyricsAnswers::pickBest({record("just words", {}, 200)}, 200.0), LyricsState::of(Kind::unavailable));
}

TEST_F(SyncedLyricsTest, ExactLookupAsksWithEveryKnownField)
{
    load("Song & Dance", "Band+Friends", "Record", 199.5);
    ASSERT_EQ(sent(), 1);
    EXPECT_EQ(path(0), "/api/get");
    // The plus in the artist must be sent as %2B, because a bare plus in a query can be read as a
    // space, and the ampersand as %26, because it would end the title. The duration goes out as a
    // whole number: 199.5 becomes 200.
    EXPECT_EQ(http.sent().at(0).request.url.query(QUrl::FullyEncoded),
              "artist_name=Band%2BFriends&track_name=Song%20%26%20Dance&album_name=Record&duration=200");
    EXPECT_EQ(http.sent().at(0).request.timeoutSeconds, 10.0);
    EXPECT_EQ(http.sent().at(0).request.headers, (HttpHeaders{{"User-Agent", "Halyn (https://example.test/halyn)"}}));
    EXPECT_EQ(manager.state().kind, Kind::loading);

    reply(0, 200, json(record(kSynced, {})));
    EXPECT_EQ(manager.state().kind, Kind::synced);
    EXPECT_EQ(manager.state().lines.size(), 2);
}

// The address comes from the build: only a plain web address is named, and nothing that could
// end the header line or start another one gets into it.
TEST(SyncedLyrics, TheUserAgentNamesOnlyAPlainWebAddress)
{
    // A refused address is dropped as a whole, never trimmed: a line break, a space, a non-ASCII
    // letter, another scheme or no scheme leaves just the bare name.
    const struct {
        const char *address;
        QByteArray agent;
    } cases[] = {
        {"", "Halyn"},
        {"https://code.example/halyn", "Halyn (https://code.example/halyn)"},
        {"http://code.example", "Halyn (http://code.example)"},
        {"ftp://code.example/halyn", "Halyn"},
        {"code.example/halyn", "Halyn"},
        {"https://code.example/a\r\nX-Evil: 1", "Halyn"},
        {"https://code.example/a b", "Halyn"},
        {"https://c\u00f6de.example", "Halyn"},
    };
    for (const auto &c : cases) {
        const QString address = QString::fromUtf8(c.address);
        SCOPED_TRACE(c.address);
        EXPECT_EQ(LyricsManager::userAgent(address), c.agent);
    }
}

TEST_F(SyncedLyricsTest, DurationsThatCannotBeSentAreLeftOut)
{
    const double durations[] = {std::nan(""), INFINITY, 0.0, -3.0};
    int index = 0;
    for (double duration : durations) {
        // Each round needs a title of its own, since loading the same track again would send
        // nothing.
        load(QStringLiteral("Song %1").arg(index), "Band", {}, duration);
        ASSERT_EQ(sent(), index + 1);
        EXPECT_EQ(http.sent().at(index).request.url.query(QUrl::FullyEncoded),
                  QStringLiteral("artist_name=Band&track_name=Song%20%1").arg(index))
            << duration;
        ++index;
    }
}

TEST_F(SyncedLyricsTest, NotFoundGoesToSearchThenTitleAlone)
{
    load("Song");
    reply(0, 404);
    ASSERT_EQ(sent(), 2);
    EXPECT_EQ(path(1), "/api/search");
    EXPECT_EQ(http.sent().at(1).request.url.query(QUrl::FullyEncoded), "track_name=Song&artist_name=Band");
    // The record is 80 s away from the wanted 200 s, so the search counts as empty and the title
    // is tried alone.
    reply(1, 200, json(QJsonArray{record({}, "other length", 120)}));
    ASSERT_EQ(sent(), 3);
    EXPECT_EQ(http.sent().at(2).request.url.query(QUrl::FullyEncoded), "track_name=Song");
    reply(2, 200, json(QJsonArray{record({}, "words", 201)}));
    EXPECT_EQ(manager.state(), LyricsState::plainText({"words"}));
}

TEST_F(SyncedLyricsTest, ExactAnswerWithoutLyricsAlsoSearches)
{
    load("Song");
    reply(0, 200, json(record({}, {})));
    ASSERT_EQ(sent(), 2);
    EXPECT_EQ(path(1), "/api/search");
}

TEST_F(SyncedLyricsTest, NoArtistMeansOneTitleSearch)
{
    // A missing artist and an empty one must behave alike. The titles differ so that the second
    // load is a new track and not a repeat.
    for (const std::optional<QString> &artist : {std::optional<QString>(), std::optional<QString>(QString())}) {
        load(artist ? "Empty artist" : "No artist", artist);
    }
    ASSERT_EQ(sent(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(path(i), "/api/search");
        EXPECT_FALSE(query(i).hasQueryItem("artist_name"));
    }
    // Only the second lookup is answered, as it replaced the first.
    reply(1, 200, json(QJsonArray{}));
    EXPECT_EQ(sent(), 2); // no second search without an artist
    EXPECT_EQ(manager.state().kind, Kind::unavailable);
}

TEST_F(SyncedLyricsTest, RepeatedAndCachedLoadsSendNothing)
{
    load("Song", "Band", "Record", 200);
    load("Song", "Band", "Record", 260); // the duration is not part of the track
    EXPECT_EQ(sent(), 1);
    reply(0, 200, json(record(kSynced, {})));
    const LyricsState shown = manager.state();

    load("Other");
    // The three requests of this chain have indexes 1 to 3, after the one for "Song".
    reply(1, 404);
    reply(2, 200, "[]");
    reply(3, 200, "[]");
    EXPECT_EQ(manager.state().kind, Kind::unavailable);
    load("Other"); // the same track shown as unavailable changes nothing
    EXPECT_EQ(sent(), 4);

    QSignalSpy changes(&manager, &LyricsManager::stateChanged);
    // A remembered track is shown directly, without passing through loading. The two loads
    // therefore make exactly two state changes.
    load("Song");
    EXPECT_EQ(manager.state(), shown);
    load("Other");
    EXPECT_EQ(manager.state().kind, Kind::unavailable); // a definitive "no lyrics" is remembered
    EXPECT_EQ(sent(), 4);
    EXPECT_EQ(changes.count(), 2);
}

// Each case ends as unavailable, but only the first may be remembered. One failed step anywhere in
// the chain leaves open whether lyrics exist, even when the other steps found nothing, so the
// track must be asked for again.
TEST(SyncedLyrics, OnlyDefinitiveAnswersAreRememberedAsNoLyrics)
{
    struct Case {
        const char *name;
        std::function<void(LyricsRig &)> answer; // answers the three requests of one chain
        bool remembered;
    };
    // Answers both searches with an empty list, beginning at the given request.
    const auto nothing = [](LyricsRig &t, int from) {
        t.reply(from, 200, "[]");
        t.reply(from + 1, 200, "[]");
    };
    const Case cases[] = {
        {"404, then searches that found nothing",
         [&](LyricsRig &t) {
             t.reply(0, 404);
             nothing(t, 1);
         },
         true},
        {"time-out",
         [&](LyricsRig &t) {
             t.fail(0, HttpResponse::Error::timedOut);
             nothing(t, 1);
         },
         false},
        {"transport error",
         [&](LyricsRig &t) {
             t.fail(0, HttpResponse::Error::network);
             nothing(t, 1);
         },
         false},
        {"server error",
         [&](LyricsRig &t) {
             t.reply(0, 503, "busy");
             nothing(t, 1);
         },
         false},
        {"search failed",
         [&](LyricsRig &t) {
             t.reply(0, 404);
             t.reply(1, 500);
             t.reply(2, 200, "[]");
         },
         false},
        {"search not JSON",
         [&](LyricsRig &t) {
             t.reply(0, 404);
             t.reply(1, 200, "<html>");
             t.reply(2, 200, "[]");
         },
         false},
    };
    for (const Case &c : cases) {
        LyricsRig t;
        t.load("Song");
        c.answer(t);
        ASSERT_EQ(t.sent(), 3) << c.name;
        EXPECT_EQ(t.manager.state().kind, Kind::unavailable) << c.name;
        // Moves away from "Song", since loading the shown track again would prove nothing. This
        // always sends the fourth request; a fifth appears only when "Song" was not remembered and
        // is looked up again.
        t.load("Another");
        t.load("Song");
        EXPECT_EQ(t.sent(), c.remembered ? 4 : 5) << c.name;
        EXPECT_EQ(t.manager.state().kind, c.remembered ? Kind::unavailable : Kind::loading) << c.name;
    }
}

TEST_F(SyncedLyricsTest, ReplacedLookupStopsAndNeverTouchesTheNewOne)
{
    load("Old");
    load("New");
    ASSERT_EQ(sent(), 2);
    // The old chain's answer arrives: no follow-up search, nothing shown or remembered.
    reply(0, 404);
    EXPECT_EQ(sent(), 2);
    EXPECT_EQ(manager.state().kind, Kind::loading);
    // The new lookup still takes its own answer after the old one's was ignored.
    reply(1, 200, json(record(kSynced, {})));
    EXPECT_EQ(manager.state().kind, Kind::synced);

    load("Old"); // not remembered from the stopped chain: looked up afresh
    EXPECT_EQ(sent(), 3);
    EXPECT_EQ(manager.state().kind, Kind::loading);
}

TEST_F(SyncedLyricsTest, ClearAndTitlelessLoadsStopTheLookup)
{
    QSignalSpy changes(&manager, &LyricsManager::stateChanged);
    manager.clear();
    EXPECT_EQ(changes.count(), 0); // idle already

    load("Song");
    manager.clear();
    EXPECT_EQ(manager.state().kind, Kind::idle);
    // The answer comes after clear and holds valid lyrics, yet it must not bring the state back
    // from idle.
    reply(0, 200, json(record(kSynced, {})));
    EXPECT_EQ(manager.state().kind, Kind::idle);

    load("Song");
    EXPECT_EQ(sent(), 2); // the cleared chain remembered nothing
    // A load without a title ends as unavailable at once and also stops the lookup under way, so
    // the answer to request 1 below changes nothing.
    manager.load(QString(), QStringLiteral("Band"), {}, {});
    EXPECT_EQ(manager.state().kind, Kind::unavailable);
    reply(1, 200, json(record(kSynced, {})));
    EXPECT_EQ(manager.state().kind, Kind::unavailable);
}

TEST(SyncedLyrics, WithoutAClientEveryTrackIsUnavailable)
{
    // A null client is allowed: a load then ends as unavailable before it returns.
    LyricsManager manager(nullptr, {});
    manager.load(QStringLiteral("Song"), QStringLiteral("Band"), {}, {});
    EXPECT_EQ(manager.state().kind, Kind::unavailable);
    EXPECT_EQ(manager.status(), LyricsManager::Unavailable);
}

TEST_F(SyncedLyricsTest, QmlSeesStatusAndLines)
{
    load("Song");
    reply(0, 200, json(record(kSynced, {})));
    EXPECT_EQ(manager.status(), LyricsManager::Synced);
    // The lines come as a list of maps, so the keys "time" and "text" are part of what the
    // interface relies on. Times are in seconds.
    const QVariantList lines = manager.lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].toMap().value("time").toDouble(), 2.0);
    EXPECT_EQ(lines[1].toMap().value("text").toString(), "two");
}
