/*
 * Checks the pull request monitor by scripting answers, running a refresh and comparing its state,
 * its rows and the requests that went out. A refresh is a chain: one search gives the rows, a
 * row's detail gives its head commit, and that commit's check runs are folded into one CI state. A
 * failed search puts the monitor in error and leaves the rows alone, while a failed look-up costs
 * just that row its state. Most tests go over loopback HTTP; one holds the answers in a fake
 * client to choose their order. Counts of requests add up over a test, so they depend on the steps
 * before them.
 */
#include "CodeHostMonitor.h"

#include "CodeHostHarness.h"
#include "FakeHttpClient.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <algorithm>
#include <gtest/gtest.h>

using namespace CodeHostFixture;
using Kind = CodeHostMonitor::LoadKind;
using CI = CodeHostMonitor::CIState;

TEST(CodeHostMonitor, GuardsAndStates)
{
    GitHub gh;
    gh.search({gh.item(1)});
    gh.checks(1, {GitHub::run("completed", "success")});

    ASSERT_TRUE(gh.refresh(false));
    EXPECT_EQ(gh.monitor->state(), (CodeHostMonitor::LoadState{Kind::idle, {}}));
    ASSERT_EQ(gh.monitor->prs().size(), 1);
    EXPECT_EQ(gh.searches(), 1);

    // Fresh and idle: an unforced refresh within 60 s sends nothing; a forced one does.
    gh.time.advance(30);
    ASSERT_TRUE(gh.refresh(false));
    EXPECT_EQ(gh.searches(), 1);
    ASSERT_TRUE(gh.refresh(true));
    EXPECT_EQ(gh.searches(), 2);
    // The 60 s count from the forced refresh at 30 s, not from the first one. At 59.9 s the guard
    // still holds; at exactly 60 s, after the next 0.1, it lets the request through.
    gh.time.advance(59.9);
    ASSERT_TRUE(gh.refresh(false));
    EXPECT_EQ(gh.searches(), 2);
    gh.time.advance(0.1);
    ASSERT_TRUE(gh.refresh(false));
    EXPECT_EQ(gh.searches(), 3);

    // In flight: another call, forced or not, changes nothing and sends nothing.
    gh.replies["/search/issues"].hang = true;
    gh.monitor->refresh(true);
    // The server must have the fourth search in hand before the state is read and the clock moved,
    // or the time-out would not hit a request in flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gh.searches() == 4; }, 10000));
    EXPECT_EQ(gh.monitor->state().kind, Kind::loading);
    EXPECT_EQ(gh.monitor->prs().size(), 1);
    bool returned = false;
    gh.monitor->refresh(true, [&] { returned = true; });
    // The second caller's callback has run before refresh returned: no events are processed in
    // between, and the first request is still hanging.
    EXPECT_TRUE(returned);
    // The time-out (20 s) fails it as an error; the rows stay.
    gh.time.advance(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gh.monitor->isLoading(); }, 10000));
    EXPECT_EQ(gh.monitor->state(), (CodeHostMonitor::LoadState{Kind::error, QStringLiteral("The request timed out.")}));
    EXPECT_EQ(gh.monitor->prs().size(), 1);
    EXPECT_EQ(gh.searches(), 4);

    // In error an unforced refresh goes out at once.
    gh.replies["/search/issues"].hang = false;
    // The last success was 20 s ago, well within the 60 s, so it is the error state that opens the
    // guard here and not the age of the list.
    ASSERT_TRUE(gh.refresh(false));
    EXPECT_EQ(gh.searches(), 5);
    EXPECT_EQ(gh.monitor->state().kind, Kind::idle);
}

TEST(CodeHostMonitor, WithoutAUsableTokenNothingIsSentAndTheRowsStay)
{
    GitHub gh;
    gh.search({gh.item(1), gh.item(2)});
    ASSERT_TRUE(gh.refresh(true));
    ASSERT_EQ(gh.monitor->prs().size(), 2);
    // The baseline for the unusable tokens below: the total must still be the same after three
    // forced refreshes.
    const int sent = int(gh.server.requests().size());

    // An empty token and one of white space alone both count as missing. The refresh still calls
    // back, or the helper would run into its limit.
    for (const QString &token : {QString(), QStringLiteral(" \n")}) {
        gh.store.commitGitHubToken(token);
        ASSERT_TRUE(gh.refresh(true));
        EXPECT_EQ(gh.monitor->state().kind, Kind::needsToken);
        EXPECT_EQ(gh.monitor->prs().size(), 2);
    }
    // The line break sits in the middle, where trimming does not reach it, and in a header it
    // would begin a second field. This is an error of its own and not needsToken.
    gh.store.commitGitHubToken(QStringLiteral("ghp_a\r\nX-Injected: 1"));
    ASSERT_TRUE(gh.refresh(true));
    EXPECT_EQ(gh.monitor->state(),
              (CodeHostMonitor::LoadState{Kind::error,
                                          QStringLiteral("The saved access token contains a control character.")}));
    EXPECT_EQ(gh.server.requests().size(), sent);

    // Once a token is there, an unforced refresh from needsToken goes out at once, trimmed.
    gh.store.commitGitHubToken(QString());
    // Takes the monitor from the error above back to needsToken, so that the next refresh starts
    // from that state. The clock has not moved since the first success, so the 60 s guard would
    // otherwise hold it back.
    ASSERT_TRUE(gh.refresh(false));
    gh.store.commitGitHubToken(QStringLiteral("  ghp_pasted\n"));
    ASSERT_TRUE(gh.refresh(false));
    EXPECT_EQ(gh.searches(), 2);
    // The last request is a row's detail look-up, not the search, so the trimmed token is seen to
    // reach the look-ups too.
    EXPECT_EQ(gh.server.requests().last().header("Authorization"), QByteArray("Bearer ghp_pasted"));
}

TEST(CodeHostMonitor, SendsTheSearchWithGitHubsHeaders)
{
    GitHub gh;
    // With no items there are no rows to look up, so the search is the sole request.
    gh.search({});
    ASSERT_TRUE(gh.refresh(false));
    ASSERT_EQ(gh.server.requests().size(), 1);
    const FakeHttpServer::Request &request = gh.server.requests().first();
    EXPECT_EQ(request.method, QByteArray("GET"));
    // The request target holds just path and query; a made-up scheme and host turn it into a URL
    // that can be taken apart.
    const QUrl url(QStringLiteral("http://x") + QString::fromUtf8(request.target));
    EXPECT_EQ(url.path(), QStringLiteral("/search/issues"));
    const QUrlQuery query(url);
    // The comparison is of lists, so the order of the two parameters counts as well as their
    // decoded values.
    EXPECT_EQ(
        query.queryItems(QUrl::FullyDecoded),
        (QList<std::pair<QString, QString>>{{"q", "is:pr is:open archived:false involves:@me"}, {"per_page", "10"}}));
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer ghp_secret"));
    EXPECT_EQ(request.header("Accept"), QByteArray("application/vnd.github+json"));
    EXPECT_EQ(request.header("X-GitHub-Api-Version"), QByteArray("2022-11-28"));
    EXPECT_EQ(request.header("User-Agent"), QByteArray("Halyn"));
    EXPECT_EQ(gh.monitor->state().kind, Kind::idle);
    EXPECT_TRUE(gh.monitor->prs().isEmpty());
}

TEST(CodeHostMonitor, BuildsAtMostEightRowsInOrder)
{
    GitHub gh;
    QJsonArray items;
    // Ten items, as many as the search asks for, against a limit of eight rows.
    for (int n = 1; n <= 10; ++n)
        items.append(gh.item(n));
    gh.search(items);
    ASSERT_TRUE(gh.refresh(true));
    ASSERT_EQ(gh.monitor->prs().size(), 8);
    EXPECT_EQ(gh.monitor->prs().last().number, 8);

    // The third item's repository has an empty path: seven rows, the ninth still unused.
    QJsonObject third = items[2].toObject();
    // An object taken out of the array is a copy, so the changed item has to be put back before
    // the search is scripted again.
    third["repository_url"] = gh.api(QString());
    items[2] = third;
    // No user: an em dash.
    QJsonObject first = items[0].toObject();
    first.remove("user");
    items[0] = first;
    // One segment only is no owner and name.
    QJsonObject fourth = items[3].toObject();
    fourth["repository_url"] = gh.api(QStringLiteral("/x"));
    items[3] = fourth;
    gh.search(items);
    ASSERT_TRUE(gh.refresh(true));
    QList<qint64> numbers;
    for (const auto &pr : gh.monitor->prs())
        numbers << pr.number;
    // The cut to eight comes before the unusable items are dropped: of 1 to 8, the third and
    // fourth fall out and six rows are left. Items 9 and 10 do not move up into the gaps.
    EXPECT_EQ(numbers, (QList<qint64>{1, 2, 5, 6, 7, 8}));
    const CodeHostMonitor::PR &row = gh.monitor->prs().first();
    EXPECT_EQ(row.id, 1001);
    EXPECT_EQ(row.title, QStringLiteral("Pull 1"));
    EXPECT_EQ(row.author, QStringLiteral("\u2014"));
    EXPECT_EQ(row.repo(), QStringLiteral("owner-x/repo-y"));
    EXPECT_EQ(row.url, QUrl(QStringLiteral("https://github.com/owner-x/repo-y/pull/1")));
    EXPECT_EQ(gh.monitor->prs().at(1).author, QStringLiteral("user2"));
}

TEST(CodeHostMonitor, TheCIRule)
{
    using Run = CodeHostAnswers::Run;
    const auto done = [](const char *conclusion) { return Run{"completed", QString::fromLatin1(conclusion)}; };
    struct Case {
        const char *name;
        QList<Run> runs;
        CI expected;
    };
    // The cases fix an order of precedence. No runs gives none; one run whose status is not
    // exactly "completed" gives running, even beside a failure; after that one bad conclusion
    // gives failed, and what remains is passed, a missing conclusion included. Case matters in
    // both fields, with opposite results: "Completed" leaves the row running, "Failure" leaves it
    // passed.
    const Case cases[] = {
        {"no runs", {}, CI::none},
        {"in progress beside a failure", {Run{"in_progress", std::nullopt}, done("failure")}, CI::running},
        {"queued", {Run{"queued", std::nullopt}}, CI::running},
        {"Completed in another case is not completed", {Run{"Completed", QStringLiteral("success")}}, CI::running},
        {"timed out", {done("success"), done("timed_out")}, CI::failed},
        {"cancelled", {done("cancelled")}, CI::failed},
        {"action required", {done("action_required")}, CI::failed},
        {"success and skipped", {done("success"), done("skipped"), done("neutral")}, CI::passed},
        {"no conclusion", {Run{"completed", std::nullopt}}, CI::passed},
        {"Failure in another case", {done("Failure")}, CI::passed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CodeHostAnswers::ciState(c.runs), c.expected);
    }
}

TEST(CodeHostMonitor, LooksUpEachRowsChecksAndToleratesFailures)
{
    GitHub gh;
    // Without its pull_request object the item still makes a row, but there is no detail link to
    // follow.
    QJsonObject withoutPull = gh.item(4);
    withoutPull.remove("pull_request");
    gh.search({gh.item(1), gh.item(2), gh.item(3), withoutPull, gh.item(5)});
    gh.checks(1, {GitHub::run("in_progress"), GitHub::run("completed", "failure")});
    gh.checks(2, {GitHub::run("completed", "success")});
    gh.checks(3, {GitHub::run("completed", "timed_out")});
    gh.checks(5, {});
    // Pull 2's detail answers 404: that row has no state, the others theirs.
    gh.replies["/repos/owner-x/repo-y/pulls/2"] = json({{"message", "Not Found"}}, 404);
    ASSERT_TRUE(gh.refresh(true));
    EXPECT_EQ(gh.monitor->state().kind, Kind::idle);
    QList<CI> states;
    for (const auto &pr : gh.monitor->prs())
        states << pr.ci;
    // In row order: the unfinished run outweighs the failure beside it, the detail was a 404, a
    // time-out counts as failed, there was no link to follow, and the list of runs was empty.
    EXPECT_EQ(states, (QList<CI>{CI::running, CI::none, CI::failed, CI::none, CI::none}));
    EXPECT_TRUE(gh.paths().contains("/repos/owner-x/repo-y/commits/" + sha(1).toUtf8() + "/check-runs"));
    EXPECT_FALSE(gh.paths().contains("/repos/owner-x/repo-y/pulls/4"));
    // At most one search, one detail and one check-runs request per row.
    EXPECT_EQ(gh.server.requests().size(), 1 + 4 + 3);
}

TEST(CodeHostMonitor, TheTokenGoesOnlyToTheAPIAndIntoSafePaths)
{
    GitHub gh;
    FakeHttpServer elsewhere;
    ASSERT_TRUE(elsewhere.start());
    // This server would answer with a well-formed head commit, so a look-up sent here would be
    // recorded and could go on to the next step.
    elsewhere.setHandler([](const FakeHttpServer::Request &) {
        return json({{"head", QJsonObject{{"sha", sha(9)}}}});
    });

    // Just the detail link is foreign: another port on the loopback host is already another
    // origin.
    QJsonObject foreign = gh.item(1);
    foreign["pull_request"] =
        QJsonObject{{"url", elsewhere.url(QStringLiteral("/repos/owner-x/repo-y/pulls/1")).toString()}};
    QJsonObject dotted = gh.item(2);
    // The path is joined on as plain text, so the ".." stays a segment of its own. The item's
    // detail link is left intact, so what stops the look-up is the owner read from here.
    dotted["repository_url"] = QString(gh.api(QString()) + QStringLiteral("/repos/../repo-y"));
    QJsonObject slashed = gh.item(6);
    // Decoded, the escape turns one segment into the owner "a/b", which would add a level to a
    // path built from it.
    slashed["repository_url"] = QString(gh.api(QString()) + QStringLiteral("/repos/a%2Fb/repo-y"));
    QJsonObject spaced = gh.item(3, QStringLiteral("owner-x"), QStringLiteral("re%20po"));
    gh.search({foreign, dotted, spaced, gh.item(4), gh.item(5), slashed});
    // Pull 4 is the ordinary one: its passed state shows that look-ups do work in this refresh.
    gh.checks(4, {GitHub::run("completed", "success")});
    // Pull 5's head is no commit: its check runs are not asked for.
    gh.replies["/repos/owner-x/repo-y/pulls/5"] = json({{"head", QJsonObject{{"sha", "../../../user"}}}});
    ASSERT_TRUE(gh.refresh(true));
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    QList<CI> states;
    for (const auto &pr : gh.monitor->prs())
        states << pr.ci;
    // The five rows without a state are still listed. For pull 5 the detail was fetched, but its
    // head would have led a commits path up and out of the repository.
    EXPECT_EQ(states, (QList<CI>{CI::none, CI::none, CI::none, CI::passed, CI::none, CI::none}));
    // The row keeps the owner as it was read; it is the look-up that is withheld, not the row.
    EXPECT_EQ(gh.monitor->prs().at(1).owner, QStringLiteral(".."));
    EXPECT_EQ(gh.monitor->prs().at(5).owner, QStringLiteral("a/b"));
    // The look-ups run at once, so only the set of paths is fixed.
    QList<QByteArray> paths = gh.paths();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths,
              (QList<QByteArray>{"/repos/owner-x/repo-y/commits/" + sha(4).toUtf8() + "/check-runs",
                                 "/repos/owner-x/repo-y/pulls/4", "/repos/owner-x/repo-y/pulls/5", "/search/issues"}));
}

TEST(CodeHostMonitor, TheTokenNeverFollowsARedirectToAnotherOrigin)
{
    // The search, a pull request's detail and its check runs, each sent elsewhere in turn.
    RedirectTargets targets([](const FakeHttpServer::Request &) { return json({{"message", "taken"}}); });
    const QByteArray search = "/search/issues";
    const QByteArray pull = "/repos/owner-x/repo-y/pulls/1";
    const QByteArray runs = "/repos/owner-x/repo-y/commits/" + sha(1).toUtf8() + "/check-runs";
    for (const QByteArray &moved : {search, pull, runs}) {
        for (const int status : RedirectTargets::statuses) {
            for (const QUrl &elsewhere : targets.elsewhere(QString::fromLatin1(moved))) {
                SCOPED_TRACE(moved.toStdString() + " " + std::to_string(status) + " "
                             + elsewhere.toString().toStdString());
                // A new fixture for each combination, so that no rows or state carry over from the
                // one before.
                GitHub gh;
                gh.search({gh.item(1)});
                gh.checks(1, {GitHub::run("completed", "success")});
                gh.replies[moved] = FakeHttpServer::redirect(status, elsewhere);
                ASSERT_TRUE(gh.refresh(true));
                // A search sent elsewhere fails the whole refresh; for the detail or the check
                // runs the row stays and merely has no state.
                if (moved == search) {
                    EXPECT_EQ(gh.monitor->state(),
                              (CodeHostMonitor::LoadState{Kind::error,
                                                          "The server sent the request elsewhere; not followed."}));
                } else {
                    ASSERT_EQ(gh.monitor->prs().size(), 1);
                    EXPECT_EQ(gh.monitor->prs().first().ci, CI::none);
                }
            }
        }
    }
    // Counted over all combinations of the loops, so one request that followed a redirect to a
    // target would show here.
    EXPECT_EQ(targets.reached(), 0);

    // A move within the API's own origin is followed, token and all.
    GitHub gh;
    gh.search({gh.item(1)});
    gh.checks(1, {GitHub::run("completed", "success")});
    // The detail is copied to its new path first, because the next line puts the redirect in its
    // old place.
    gh.replies["/repositories/7/pulls/1"] = gh.replies.value(pull);
    gh.replies[pull] = FakeHttpServer::redirect(301, gh.server.url("/repositories/7/pulls/1"));
    ASSERT_TRUE(gh.refresh(true));
    EXPECT_EQ(gh.monitor->prs().first().ci, CI::passed);
    // The search, the detail at its old path, the same detail at its new one, and the check runs.
    EXPECT_EQ(gh.server.requests().size(), 4);
    for (const auto &request : gh.server.requests())
        EXPECT_EQ(request.header("Authorization"), "Bearer ghp_secret");
}

TEST(CodeHostMonitor, AnswersAreReadWithinGitHubsSizesAndTextsKeptToALine)
{
    GitHub gh;
    QJsonObject item = gh.item(1);
    item["title"] = QString(QStringLiteral("Fix\nthe ") + QString(100'000, QLatin1Char('t')));
    gh.search({item});
    gh.checks(1, {GitHub::run("completed", "success")});
    // The check runs past their cap: the row has no state.
    FakeHttpServer::Reply &runs = gh.replies["/repos/owner-x/repo-y/commits/" + sha(1).toUtf8() + "/check-runs"];
    // Blanks after the JSON leave it valid, and the run in it is a success. Its size alone can
    // therefore be what leaves the row without a state.
    runs.body += QByteArray(CodeHostAnswers::maxCheckRunsBytes, ' ');
    ASSERT_TRUE(gh.refresh(true));
    ASSERT_EQ(gh.monitor->prs().size(), 1);
    const QString title = gh.monitor->prs().first().title;
    // The ellipsis is counted within the limit: the last character of the cut title is the
    // ellipsis, and the newline after "Fix" has become a space.
    EXPECT_EQ(title.size(), CodeHostAnswers::maxTitleLength);
    EXPECT_TRUE(title.startsWith(QStringLiteral("Fix the tt")));
    EXPECT_TRUE(title.endsWith(QChar(0x2026)));
    EXPECT_EQ(gh.monitor->prs().first().ci, CI::none);

    // An error's message is one line; a search past its cap is an error of its own.
    gh.replies["/search/issues"] =
        json({{"message", QString(QStringLiteral("Bad\r\ncredentials ") + QString(5000, QLatin1Char('!')))}}, 401);
    ASSERT_TRUE(gh.refresh(true));
    EXPECT_EQ(gh.monitor->state().message.size(), CodeHostAnswers::maxMessageLength);
    // Carriage return and line feed become one space each, hence the two spaces.
    EXPECT_TRUE(gh.monitor->state().message.startsWith(QStringLiteral("Bad  credentials !")));
    gh.replies["/search/issues"].status = 200;
    // One byte past the cap. Blanks alone are no JSON either, so the message also tells that the
    // size is reported rather than a failure to read.
    gh.replies["/search/issues"].body = QByteArray(CodeHostAnswers::maxSearchBytes + 1, ' ');
    ASSERT_TRUE(gh.refresh(true));
    EXPECT_EQ(gh.monitor->state().kind, Kind::error);
    EXPECT_TRUE(gh.monitor->state().message.startsWith(QStringLiteral("The answer is larger than")));
}

TEST(CodeHostMonitor, AFailedSearchKeepsTheListAndTheLastFetch)
{
    GitHub gh;
    gh.search({gh.item(1)});
    ASSERT_TRUE(gh.refresh(true));
    // The message comes from the answer's JSON where it has one, and from the status code where
    // the body is not JSON. A 200 whose items are not an array is a failure too, not an empty
    // list.
    const struct {
        const char *name;
        FakeHttpServer::Reply reply;
        QString message;
    } cases[] = {
        {"401 with a message", json({{"message", "Bad credentials"}}, 401), QStringLiteral("Bad credentials")},
        {"502 HTML",
         [] {
             FakeHttpServer::Reply r;
             r.status = 502;
             r.body = "<html>Bad Gateway</html>";
             return r;
         }(),
         QStringLiteral("HTTP 502")},
        {"200 that is no search", json({{"items", "none"}}), QStringLiteral("GitHub's answer could not be read.")},
    };
    // The cases run one after another on the same monitor, so the single row has to outlast three
    // failures in a row.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gh.replies["/search/issues"] = c.reply;
        ASSERT_TRUE(gh.refresh(true));
        EXPECT_EQ(gh.monitor->state(), (CodeHostMonitor::LoadState{Kind::error, c.message}));
        EXPECT_EQ(gh.monitor->prs().size(), 1);
        EXPECT_FALSE(gh.monitor->isLoading());
    }
    // The last fetch is still the first success: 60 s after it an unforced refresh from idle
    // would go; from error it goes at once anyway. Back to idle, the guard counts from the new one.
    gh.search({gh.item(1), gh.item(2)});
    ASSERT_TRUE(gh.refresh(false));
    EXPECT_EQ(gh.monitor->prs().size(), 2);
}

TEST(CodeHostMonitor, ResultsLandOnTheirRowsWhateverTheOrderAndLateOnesAreDropped)
{
    GitHub gh;
    FakeHttpClient http;
    // The fake client keeps requests until the test answers them by index: 0 is the search, 1 to 3
    // are the details in row order, 4 to 6 the check runs.
    CodeHostMonitor monitor({http, gh.store, QUrl(QStringLiteral("https://api.example.test")), gh.time, gh.time});
    const auto item = [](int n) {
        return QJsonObject{
            {"id", n},
            {"number", n},
            {"title", "t"},
            {"html_url", "https://example.test/p"},
            {"repository_url", "https://api.example.test/repos/o/r"},
            {"pull_request",
             QJsonObject{{"url", QStringLiteral("https://api.example.test/repos/o/r/pulls/%1").arg(n)}}}};
    };
    monitor.refresh(true);
    ASSERT_EQ(http.sent().size(), 1);
    http.reply(0, FakeHttpClient::response(
                      200, QJsonDocument(QJsonObject{{"items", QJsonArray{item(1), item(2), item(3)}}}).toJson()));
    // Events are run after an answer so that the monitor has dealt with it and sent what follows
    // before the next index is used.
    QCoreApplication::processEvents();
    ASSERT_EQ(http.sent().size(), 4);
    // Details answered last first, each with its own commit.
    for (int i = 3; i >= 1; --i) {
        http.reply(i, FakeHttpClient::response(
                          200, QJsonDocument(QJsonObject{{"head", QJsonObject{{"sha", sha(i)}}}}).toJson()));
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(http.sent().size(), 7);
    // Three different results for rows 1 to 3, so that an answer landing on the wrong row changes
    // what is expected below.
    const QByteArray runs[] = {R"({"check_runs":[{"status":"queued"}]})",
                               R"({"check_runs":[{"status":"completed","conclusion":"success"}]})",
                               R"({"check_runs":[{"status":"completed","conclusion":"failure"}]})"};
    for (int i = 6; i >= 4; --i) {
        const QString path = http.sent().at(i).request.url.path();
        // The details were answered in reverse, so the position of a check-runs request does not
        // tell its row. The commit in its path does.
        const int n = path.contains(sha(1)) ? 1 : path.contains(sha(2)) ? 2 : 3;
        http.reply(i, FakeHttpClient::response(200, runs[n - 1]));
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(monitor.prs().size(), 3);
    EXPECT_EQ(monitor.prs()[0].ci, CI::running);
    EXPECT_EQ(monitor.prs()[1].ci, CI::passed);
    EXPECT_EQ(monitor.prs()[2].ci, CI::failed);

    // A monitor gone before its answers: they are dropped.
    {
        // Destroyed at the end of the block with its search, index 7, still open, while the client
        // and the store live on.
        CodeHostMonitor gone({http, gh.store, QUrl(QStringLiteral("https://api.example.test")), gh.time, gh.time});
        gone.refresh(true);
    }
    http.reply(7, FakeHttpClient::response(200, R"({"items":[]})"));
    QCoreApplication::processEvents();
    // Seven requests from the first monitor and the one search of the second; the late answer set
    // off nothing more.
    EXPECT_EQ(http.sent().size(), 8);
}

TEST(CodeHostMonitor, TheLoopRefreshesAtOnceThenEveryNinetySeconds)
{
    GitHub gh;
    // The search fails throughout, so the later rounds also show that an error does not end the
    // loop.
    gh.replies["/search/issues"] = json({{"message", "Server Error"}}, 500);
    gh.monitor->startAutoRefresh();
    // A second start while the loop is running adds no second loop: the count below stays at one
    // search.
    gh.monitor->startAutoRefresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gh.monitor->state().kind == Kind::error; }, 10000));
    EXPECT_EQ(gh.searches(), 1);
    gh.time.advance(89);
    EXPECT_EQ(gh.searches(), 1);
    gh.time.advance(1);
    // Waiting for the end of loading as well keeps the stop below from falling into a request in
    // flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gh.searches() == 2 && !gh.monitor->isLoading(); }, 10000));

    // Stopped: the sleep ends with it; a new start refreshes at once.
    gh.monitor->stopAutoRefresh();
    EXPECT_FALSE(gh.monitor->isAutoRefreshing());
    // More than three periods of 90 s, so a sleep that had outlived the stop would have come due.
    gh.time.advance(300);
    EXPECT_EQ(gh.searches(), 2);
    gh.monitor->startAutoRefresh();
    // The clock is not moved after the new start, so this search cannot come from the 90 s wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gh.searches() == 3 && !gh.monitor->isLoading(); }, 10000));
    gh.monitor->stopAutoRefresh();
    gh.time.advance(300);
    EXPECT_EQ(gh.searches(), 3);
}
