/*
 * Runs one lyrics lookup end to end: the manager sends its request through the network client to a
 * local server, which answers with JSON holding timed lyrics. The test then checks both sides, the
 * parsed lines and the request as the server received it.
 */
#include "LyricsManager.h"

#include "FakeHttpServer.h"
#include "NetworkHttpClient.h"
#include "Scheduler.h"

#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

// The lookup over the real HTTP client against a loopback server answering a real LRC body.
TEST(SyncedLyricsHttp, ExactLookupOverTheNetworkClient)
{
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    // Covers the special forms: header tags that give no line, one text with two times, and a time
    // without text.
    const QString lrc = QStringLiteral("[ar:Band]\n[ti:Song]\n[length:03:20]\n"
                                       "[00:12.40]First line of the verse\n"
                                       "[00:15.95]Second line, with a comma\n"
                                       "[00:19.00][01:19.00]The chorus comes back\n"
                                       "[00:23.50]\n");
    server.setHandler([&](const FakeHttpServer::Request &request) {
        FakeHttpServer::Reply reply;
        if (request.target.startsWith("/api/get?")) {
            reply.body = QJsonDocument(QJsonObject{{"id", 1},
                                                   {"trackName", "Song"},
                                                   {"duration", 200},
                                                   {"plainLyrics", "unused"},
                                                   {"syncedLyrics", lrc}})
                             .toJson();
            reply.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
        } else {
            // Another path gets a 404, so a wrong request cannot pass by accident.
            reply.status = 404;
        }
        return reply;
    });

    NetworkHttpClient http(QtScheduler::shared());
    LyricsManager lyrics(&http, {server.url("/"), "Halyn (https://example.test)"});
    lyrics.load(QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("Record"), 200.0);
    // The answer arrives through the event loop, so the test has to keep it running; it gives up
    // after 15 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lyrics.state().kind == LyricsState::Kind::synced; }, 15000));

    const QList<LyricLine> &lines = lyrics.state().lines;
    ASSERT_EQ(lines.size(), 5);
    EXPECT_DOUBLE_EQ(lines[0].time, 12.4);
    EXPECT_EQ(lines[0].text, "First line of the verse");
    // Lines are ordered by time, not by place in the text: the repeated chorus at 01:19 is 79 s
    // and comes after the empty line at 23.5 s. The index is counted after sorting.
    EXPECT_EQ(lines[3], (LyricLine{3, 23.5, ""}));
    EXPECT_EQ(lines[4], (LyricLine{4, 79.0, "The chorus comes back"}));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().at(0).target,
              "/api/get?artist_name=Band&track_name=Song&album_name=Record&duration=200");
    EXPECT_EQ(server.requests().at(0).header("User-Agent"), "Halyn (https://example.test)");
}
