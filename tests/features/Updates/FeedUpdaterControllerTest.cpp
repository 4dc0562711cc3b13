/*
 * Runs the update check against a loopback HTTP server or a fake client, on a clock moved by hand.
 * A check fetches the feed, reads its releases, compares them with the installed 3.13.0 and ends
 * in one of three delegate calls: found, none or aborted. The network tests wait on the event loop
 * for the answer, while timeouts and the schedule move when a test advances the scheduler. The
 * last test calls the feed parser directly, without a controller.
 */
#include "FakeHttpClient.h"
#include "FakeHttpServer.h"
#include "FeedUpdaterController.h"
#include "NetworkHttpClient.h"
#include "Log.h"
#include "ManualScheduler.h"
#include "ReleaseFeed.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr int kWaitMs = 10000; // waiting for network events on the loop, never sleeping

// What the controller told, in order.
struct Outcomes final : UpdaterDelegate {
    QStringList seen;
    // The items are kept beside the words, so a test can look at the version and link after the
    // callback has returned.
    QList<UpdateItem> found;
    void updaterFoundValidUpdate(const UpdateItem &item) override
    {
        seen << QStringLiteral("found");
        found << item;
    }
    void updaterFoundNoUpdate() override { seen << QStringLiteral("none"); }
    void updaterAbortedCheck() override { seen << QStringLiteral("aborted"); }
};

QByteArray feed(const QByteArray &releases)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<component type=\"desktop-application\">\n"
           "  <id>com.brenlow.halyn</id>\n  <releases>\n"
           + releases + "  </releases>\n</component>\n";
}

// extra goes as it is into the start tag, so it has to begin with a space. A null url leaves the
// link out, unlike an empty string, which would write an empty url element.
QByteArray release(const char *version, const char *extra = "", const char *url = nullptr)
{
    QByteArray r = QByteArray("    <release version=\"") + version + "\" date=\"2026-07-05\"" + extra + ">";
    if (url)
        r += QByteArray("<url type=\"details\">") + url + "</url>";
    return r + "</release>\n";
}
}

class FeedUpdater : public ::testing::Test {
protected:
    // Client and controller share this clock, so their timeouts wait for a test to advance it,
    // however long the sockets take. The controller is declared last and so destroyed first, while
    // the client and the delegate it was given still exist.
    ManualScheduler scheduler;
    NetworkHttpClient http{scheduler};
    FakeHttpServer server;
    Outcomes outcomes;
    std::unique_ptr<FeedUpdaterController> controller;

    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        controller = std::make_unique<FeedUpdaterController>(http, server.url(QStringLiteral("/halyn.metainfo.xml")),
                                                             QStringLiteral("3.13.0"), scheduler);
        controller->setDelegate(&outcomes);
    }

    void serve(int status, const QByteArray &body)
    {
        // The handler runs later, from the event loop, so it holds copies of the status and the
        // body. It stays in force until the next setHandler().
        server.setHandler([status, body](const FakeHttpServer::Request &) {
            return FakeHttpServer::Reply{.status = status, .body = body};
        });
    }

    // One check, and the one outcome it ended with.
    QString checkOnce()
    {
        const qsizetype before = outcomes.seen.size();
        controller->checkForUpdates();
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcomes.seen.size() > before; }, kWaitMs));
        // One more turn of the loop gives a surplus second callback the chance to show up before
        // the count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(outcomes.seen.size(), before + 1);
        // If no outcome came in time, value() yields an empty string, which fails the caller's
        // comparison without reading past the end of the list.
        return outcomes.seen.value(before);
    }
};

// Which of the three callbacks each feed ends a check with.
TEST_F(FeedUpdater, EachFeedEndsTheCheckWithItsOneCallback)
{
    QStringList logged;
    Log::setSinkForTesting([&](const QString &line) { logged << line; });
    // Rows may stop early: a version or notes left out is an empty string or an empty URL. Both
    // are compared only when an update was expected and found.
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        QString outcome;
        QString version;
        QUrl notes;
    };
    const QUrl page(QStringLiteral("https://halyn.example/releases/3.14.0"));
    // Versions are compared number by number: 3.9.0 is older than 3.13.0, and 3.13 equals it.
    // Suffixed versions and development or snapshot releases are passed over, so 3.14.0 is found
    // behind a development 3.15.0. A file: or javascript: link is dropped, but its update is still
    // reported. An error status aborts the check even when the body is a good feed. The oversized
    // feed holds 1,000,000 spaces, and its markup puts it over the limit.
    const Case cases[] = {
        {"newer", 200, feed(release("3.14.0", "", "https://halyn.example/releases/3.14.0") + release("3.13.0")),
         "found", "3.14.0", page},
        {"newer by number, not by text", 200, feed(release("3.9.0") + release("3.13.1")), "found", "3.13.1", {}},
        {"equal", 200, feed(release("3.13.0") + release("3.12.1")), "none"},
        {"equal with fewer zeros", 200, feed(release("3.13")), "none"},
        {"older", 200, feed(release("3.12.1")), "none"},
        {"suffixed newer skipped", 200, feed(release("3.14.0-rc1") + release("3.14.0~beta") + release("3.13.0")),
         "none"},
        {"development newer skipped", 200,
         feed(release("3.15.0", " type=\"development\"") + release("3.14.2", " type=\"snapshot\"")
              + release("3.14.0", " type=\"stable\"")),
         "found", "3.14.0"},
        {"no link", 200, feed(release("3.14.0")), "found", "3.14.0", {}},
        {"file: link refused", 200, feed(release("3.14.0", "", "file:///etc/passwd")), "found", "3.14.0", {}},
        {"javascript: link refused", 200, feed(release("3.14.0", "", "javascript:alert(1)")), "found", "3.14.0", {}},
        {"no releases", 200, feed(""), "none"},
        {"a bare release list", 200, "<releases>" + release("3.20.0") + "</releases>", "found", "3.20.0"},
        {"bad XML", 200, feed(release("3.14.0")).chopped(20), "aborted"},
        {"not a metainfo file", 200, "<html><body>3.99.0</body></html>", "aborted"},
        {"empty body", 200, "", "aborted"},
        {"over 1 MB", 200, feed(release("3.14.0") + QByteArray(1000 * 1000, ' ')), "aborted"},
        {"404", 404, "not here", "aborted"},
        {"500", 500, feed(release("3.14.0")), "aborted"},
    };
    for (const Case &c : cases) {
        serve(c.status, c.body);
        // If this check found nothing, last() would show an earlier case's item or run on an empty
        // list, so the list must have grown first.
        const qsizetype foundBefore = outcomes.found.size();
        EXPECT_EQ(checkOnce(), c.outcome) << c.name;
        if (c.outcome == QLatin1String("found") && outcomes.found.size() > foundBefore) {
            EXPECT_EQ(outcomes.found.last().displayVersion, c.version) << c.name;
            EXPECT_EQ(outcomes.found.last().releaseNotes, c.notes) << c.name;
        }
    }
    // Failures are said, each cause once in a row.
    EXPECT_TRUE(logged.filter(QStringLiteral("update check failed: HTTP 404")).size() == 1)
        << logged.join('\n').toStdString();
    EXPECT_TRUE(logged.filter(QStringLiteral("over 1 MB")).size() == 1) << logged.join('\n').toStdString();
    // The sink refers to the local list, so it has to be removed before the test returns.
    Log::setSinkForTesting({});
}

TEST_F(FeedUpdater, AFeedMovedElsewhereIsFollowedAFewTimes)
{
    // The feed carries no secret: another host or port may serve it.
    RedirectTargets targets(
        [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.body = feed(release("3.14.0"))}; });
    for (const int status : RedirectTargets::statuses) {
        for (const QUrl &elsewhere : targets.elsewhere(QStringLiteral("/feed.xml"))) {
            server.setHandler(
                [=](const FakeHttpServer::Request &) { return FakeHttpServer::redirect(status, elsewhere); });
            EXPECT_EQ(checkOnce(), "found") << status;
        }
    }
    // Arrivals are counted at the redirect targets, so the number shows that the feed was really
    // fetched from there.
    EXPECT_EQ(targets.reached(), 8);
    // This server answers /again with the same redirect, so the chain has no end and the limit on
    // redirects must stop it.
    server.setHandler(
        [&](const FakeHttpServer::Request &) { return FakeHttpServer::redirect(302, server.url("/again")); });
    EXPECT_EQ(checkOnce(), "aborted");
}

TEST_F(FeedUpdater, AFeedThatNeverAnswersIsAbortedOnTheSchedulersClock)
{
    server.setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.hang = true}; });
    QSignalSpy received(&server, &FakeHttpServer::requestReceived);
    controller->checkForUpdates();
    // The clock moves only after the request has arrived, so the timeout ends one that is truly
    // waiting for its answer.
    ASSERT_TRUE(received.wait(kWaitMs));
    // Half a second before the limit nothing may happen; the next half second lands on it exactly.
    scheduler.advance(FeedUpdaterController::requestTimeout - 0.5);
    EXPECT_TRUE(outcomes.seen.isEmpty());
    scheduler.advance(0.5);
    EXPECT_EQ(outcomes.seen, QStringList{QStringLiteral("aborted")});
    // Network events left over from the hung request must not bring a second outcome.
    QCoreApplication::processEvents();
    EXPECT_EQ(outcomes.seen.size(), 1);
}

// Scheduled checks: the first ten minutes after start, then once a day; starting twice changes
// nothing, and nothing is asked before start.
TEST(FeedUpdaterSchedule, ChecksTenMinutesAfterStartThenDaily)
{
    ManualScheduler scheduler;
    FakeHttpClient http;
    Outcomes outcomes;
    const QUrl url(QStringLiteral("https://halyn.example/halyn.metainfo.xml"));
    FeedUpdaterController controller(http, url, QStringLiteral("3.13.0"), scheduler);
    controller.setDelegate(&outcomes);
    EXPECT_FALSE(controller.canInstallUpdates());

    // An hour is longer than the first delay, so a timer set by the constructor would show here.
    scheduler.advance(3600);
    EXPECT_TRUE(http.sent().isEmpty());
    controller.startUpdater();
    // A second schedule would double the request expected at 600 seconds.
    controller.startUpdater();
    scheduler.advance(599);
    EXPECT_TRUE(http.sent().isEmpty());
    scheduler.advance(1);
    // The test answers neither this request nor the later ones, and the schedule goes on all the
    // same.
    ASSERT_EQ(http.sent().size(), 1);
    EXPECT_EQ(http.sent()[0].request.url, url);
    EXPECT_EQ(http.sent()[0].request.maxBodyBytes, 1000 * 1000);
    scheduler.advance(24 * 3600 - 1);
    EXPECT_EQ(http.sent().size(), 1);
    scheduler.advance(1);
    EXPECT_EQ(http.sent().size(), 2);
    scheduler.advance(24 * 3600);
    EXPECT_EQ(http.sent().size(), 3);
    // The user's check comes on top and leaves the schedule alone.
    controller.checkForUpdates();
    EXPECT_EQ(http.sent().size(), 4);
    // Just one more request comes in the following day, so the user's check added no schedule of
    // its own.
    scheduler.advance(24 * 3600);
    EXPECT_EQ(http.sent().size(), 5);
}

TEST(FeedUpdaterSchedule, AnAnswerAfterTheControllerWentIsDropped)
{
    ManualScheduler scheduler;
    FakeHttpClient http;
    Outcomes outcomes;
    auto controller = std::make_unique<FeedUpdaterController>(http, QUrl(QStringLiteral("https://halyn.example/f.xml")),
                                                              QStringLiteral("3.13.0"), scheduler);
    controller->setDelegate(&outcomes);
    controller->checkForUpdates();
    // The request is still open when the controller goes. The delegate outlives it and would
    // record a call if the late reply still led to one.
    controller.reset();
    http.reply(0, FakeHttpClient::response(200, feed(release("3.14.0"))));
    EXPECT_TRUE(outcomes.seen.isEmpty());
}

TEST(ReleaseFeed, ReadsEachReleasesVersionTypeAndFirstLink)
{
    // Spaces around a version are trimmed, a release without a type counts as stable, and the
    // first of two links wins.
    const auto releases = ReleaseFeed::parse(feed(
        release("3.14.0", "", "https://a.example/1")
        + "    <release version=\" 3.13.0 \" type=\"development\"><url>https://b.example/</url><url>https://c/</url>"
          "<description><p>Notes</p></description></release>\n"));
    ASSERT_TRUE(releases);
    ASSERT_EQ(releases->size(), 2);
    EXPECT_EQ((*releases)[0], (ReleaseFeed::Release{"3.14.0", "stable", QUrl("https://a.example/1")}));
    EXPECT_EQ((*releases)[1], (ReleaseFeed::Release{"3.13.0", "development", QUrl("https://b.example/")}));

    // Elements where they do not belong end nothing they did not open (a fuzzing finding:
    // a <release> inside a <url> closed the outer one, and the <url>'s end then wrote into no
    // release).
    const auto nested = ReleaseFeed::parse(
        "<component><releases><release version=\"3.14.0\"><url>http<releases><release version=\"3.20\"/>"
        "</releases>s://a.example/</url><descr/></release><release version=\"3.1\"><p><url>https://no/</url></p>"
        "</release></releases></component>");
    ASSERT_TRUE(nested);
    ASSERT_EQ(nested->size(), 2);
    EXPECT_EQ((*nested)[0], (ReleaseFeed::Release{"3.14.0", "stable", QUrl("https://a.example/")}));
    // This link sits inside a paragraph, not directly in the release, so it isn't taken.
    EXPECT_EQ((*nested)[1], (ReleaseFeed::Release{"3.1", "stable", QUrl()}));

    struct Case {
        const char *text;
        bool plain;
    };
    // A plain version is numbers parted by single dots, with no dot at either end. A trailing
    // space is refused here, although parse() trims the versions it reads. The last two texts have
    // 32 and 33 characters, and the longer one is refused.
    const Case versions[] = {{"3.10.0", true},
                             {"3", true},
                             {"3.14.0-rc1", false},
                             {"3.14~b", false},
                             {"v3.14", false},
                             {"", false},
                             {"3.14.", false},
                             {".3", false},
                             {"3..1", false},
                             {"3.1 ", false},
                             {"1.2.3.4.5.6.7.8.9.10.11.12.13.14", true},
                             {"1.2.3.4.5.6.7.8.9.10.11.12.13.145", false}};
    for (const Case &c : versions)
        EXPECT_EQ(!ReleaseFeed::plainVersion(QString::fromLatin1(c.text)).isNull(), c.plain) << c.text;
}
