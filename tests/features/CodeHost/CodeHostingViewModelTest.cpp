/*
 * These tests drive the pull request module's view model from token lookup to the row, message and
 * button the user sees. Handing over a service is not enough to start loading: showing the module,
 * refreshing, retrying or pressing the message button does that, and the tests then read
 * content(), count() and rows(). Most tests talk to a fake GitHub server, so they must spin the
 * event loop until the monitor stops loading. The held keyring test uses a fake HTTP client and a
 * runner stepped by hand instead, so each intermediate state can be checked without waiting. Time
 * is manual throughout, so the refresh loop only turns when a test advances it.
 */
#include "CodeHostingViewModel.h"

#include "CodeHostHarness.h"
#include "CodeHostService.h"
#include "FakeHttpClient.h"
#include "FakeMouseButtons.h"
#include "FakeUrlOpener.h"
#include "NotchTab.h"
#include "NotchViewModel.h"

#include <gtest/gtest.h>

using namespace CodeHostFixture;
using Content = CodeHostingViewModel::Content;
using Kind = CodeHostMonitor::LoadKind;

namespace {
// Members are built top down and destroyed bottom up: the service refers to parts of gh and to
// opener, and the model is given pointers to service and vm, so the model stands last and goes
// first.
struct Module {
    GitHub gh;
    FakeUrlOpener opener;
    CodeHostService service{
        {gh.http, gh.store, gh.server.url(QStringLiteral("/")).adjusted(QUrl::RemovePath), gh.time, gh.time}, opener};
    FakeMouseButtons buttons;
    NotchViewModel vm{
        NotchGeometry::probe({QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt}),
        gh.time, buttons};
    // Held by pointer so that a test can destroy the model alone, while the service and the view
    // model it points to still live.
    std::unique_ptr<CodeHostingViewModel> model = std::make_unique<CodeHostingViewModel>();

    Module()
    {
        model->setService(&service);
        model->setVm(&vm);
    }
    // Runs the event loop until the load ends, or returns false after 10 s. The condition is
    // checked before any waiting, so this returns true at once when nothing is loading; after
    // retry() or refreshNow() it only works because the monitor is already loading when those
    // calls return.
    bool settle()
    {
        return QTest::qWaitFor([&] { return !model->monitor()->isLoading(); }, 10000);
    }
};
}

TEST(CodeHostingViewModel, ContentFollowsTheStateAndTheList)
{
    const CodeHostMonitor::LoadState idle{Kind::idle, {}}, loading{Kind::loading, {}}, token{Kind::needsToken, {}},
        error{Kind::error, QStringLiteral("x")}, locked{Kind::keyringLocked, {}}, gone{Kind::keyringUnavailable, {}};
    // One row of the truth table: the monitor's state, whether the list has rows, and the content
    // that must result.
    struct Case {
        CodeHostMonitor::LoadState state;
        bool rows;
        Content content;
    };
    // Rows already listed outrank loading, an error and both keyring failures, so a failed refresh
    // doesn't blank the list. A missing token is the exception and replaces the list even with
    // rows. Idle is the one state where having no rows means all clear.
    const Case cases[] = {
        {loading, false, Content::Spinner},
        {loading, true, Content::List},
        {token, false, Content::NeedsToken},
        {token, true, Content::NeedsToken},
        {error, false, Content::Error},
        {error, true, Content::List},
        {idle, true, Content::List},
        {idle, false, Content::AllClear},
        {locked, false, Content::KeyringLocked},
        {locked, true, Content::List},
        {gone, false, Content::KeyringUnavailable},
        {gone, true, Content::List},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodeHostingViewModel::contentFor(c.state, c.rows), c.content) << int(c.state.kind) << c.rows;
}

TEST(CodeHostingViewModel, ShowsWhatTheMonitorFoundWithTheCountOnlyWhenIdle)
{
    Module m;
    // Setting the service and the view model starts neither the loop nor a request; that waits for
    // setShown(true).
    EXPECT_FALSE(m.model->monitor()->isAutoRefreshing());
    EXPECT_TRUE(m.gh.server.requests().isEmpty());

    // Shown: the loop starts and the spinner stands while nothing is listed.
    m.gh.replies["/search/issues"] = json({{"message", "Bad credentials"}}, 401);
    m.model->setShown(true);
    EXPECT_TRUE(m.model->monitor()->isAutoRefreshing());
    // The request is still unanswered here, so the spinner can be seen before the 401 arrives. The
    // wait is needed because the state may not be loading yet when setShown() returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.model->monitor()->state().kind == Kind::loading; }, 10000));
    EXPECT_EQ(m.model->content(), Content::Spinner);
    // An invalid QVariant means no count is shown, which differs from a count of 0.
    EXPECT_FALSE(m.model->count().isValid());
    ASSERT_TRUE(m.settle());
    EXPECT_EQ(m.model->content(), Content::Error);
    EXPECT_EQ(m.model->messageTitle(), QStringLiteral("Couldn't reach GitHub"));
    // The subtitle is the message member of the error reply's JSON body, passed through as it
    // came.
    EXPECT_EQ(m.model->messageSubtitle(), QStringLiteral("Bad credentials"));
    EXPECT_EQ(m.model->messageButton(), QStringLiteral("Retry"));

    // Retry is unforced, and goes because the state is an error.
    QJsonObject item = m.gh.item(42);
    item["title"] = QStringLiteral("A title");
    // Two pull requests, of which only 42 gets a check run. Number 7 thus covers the row without a
    // badge.
    m.gh.search({item, m.gh.item(7)});
    m.gh.checks(42, {GitHub::run("completed", "failure")});
    m.model->retry();
    ASSERT_TRUE(m.settle());
    EXPECT_EQ(m.model->content(), Content::List);
    EXPECT_EQ(m.model->count(), QVariant(2));
    ASSERT_EQ(m.model->rows()->count(), 2);
    const QVariantMap row = m.model->rows()->get(0);
    EXPECT_EQ(row.value("title"), QVariant(QStringLiteral("A title")));
    // The detail line joins number, author and repository with middle dots.
    EXPECT_EQ(row.value("detail"), QVariant(QStringLiteral("#42 \u00b7 user42 \u00b7 owner-x/repo-y")));
    EXPECT_EQ(row.value("badge"), QVariant(int(CodeHostingViewModel::Badge::Failed)));
    EXPECT_EQ(m.model->rows()->get(1).value("badge"), QVariant(int(CodeHostingViewModel::Badge::None)));

    // A failure with rows: the rows stay, the count goes.
    m.gh.replies["/search/issues"] = json({{"message", "down"}}, 503);
    // The two rows from the previous round are still listed when the 503 comes in, which is what
    // separates this from the first failure, where Error took the whole view.
    m.model->refreshNow();
    ASSERT_TRUE(m.settle());
    EXPECT_EQ(m.model->content(), Content::List);
    EXPECT_FALSE(m.model->count().isValid());

    // An empty list: all clear, no count.
    m.gh.search({});
    m.model->refreshNow();
    ASSERT_TRUE(m.settle());
    // The successful empty answer removes the two old rows. Had they stayed, the content would
    // still be List.
    EXPECT_EQ(m.model->content(), Content::AllClear);
    EXPECT_EQ(m.model->messageTitle(), QStringLiteral("All clear"));
    EXPECT_EQ(m.model->messageSubtitle(), QStringLiteral("No open pull requests right now."));
    EXPECT_EQ(m.model->messageButton(), QString());
    EXPECT_FALSE(m.model->count().isValid());

    // Hidden: the loop stops; gone: so does the monitor's.
    m.model->setShown(false);
    EXPECT_FALSE(m.model->monitor()->isAutoRefreshing());
    m.model->setShown(true);
    CodeHostMonitor *monitor = m.model->monitor();
    EXPECT_TRUE(monitor->isAutoRefreshing());
    // The lambda clears the local pointer when the monitor is destroyed. The check right after
    // reset() therefore demands that the monitor dies together with the model, not in a later
    // deleteLater() turn.
    QObject::connect(monitor, &QObject::destroyed, [&] { monitor = nullptr; });
    m.model.reset();
    EXPECT_EQ(monitor, nullptr);
}

// Showing the tab sends one round: the search, then each row's detail and check runs (seven
// requests for three rows), and nothing more until the loop's next turn 90 s after it ended.
TEST(CodeHostingViewModel, ShowingTheTabSendsOneRound)
{
    Module m;
    m.gh.search({m.gh.item(1), m.gh.item(2), m.gh.item(3)});
    for (int n = 1; n <= 3; ++n)
        m.gh.checks(n, {GitHub::run("completed", "success")});
    m.model->setShown(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.model->content() == Content::List; }, 10000));
    // 1 search + 3 details + 3 check runs = 7. The number is read as soon as the list appears, so
    // rows may not be shown before their details and checks have been requested.
    EXPECT_EQ(m.gh.server.requests().size(), 7);
    // The steps add up to 32 s, well short of the 90 s interval, so no step may trigger a request.
    // Events are processed after each one to let a wrongly sent request reach the server and be
    // counted.
    for (double step : {0.5, 0.5, 1.0, 30.0}) {
        m.gh.time.advance(step);
        QCoreApplication::processEvents();
        EXPECT_EQ(m.gh.server.requests().size(), 7) << "after " << step << " s more";
    }
    // Hidden and shown again within the minute: the list is fresh, nothing is sent.
    m.model->setShown(false);
    m.model->setShown(true);
    EXPECT_TRUE(m.settle());
    EXPECT_EQ(m.gh.server.requests().size(), 7);
    // A full interval makes the loop turn again and repeat the whole round, 7 + 7 = 14. The
    // requests travel through the event loop, so the total has to be waited for.
    m.gh.time.advance(CodeHostMonitor::refreshInterval);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.gh.server.requests().size() == 14; }, 10000));
    ASSERT_TRUE(m.settle());
}

TEST(CodeHostingViewModel, WithoutATokenOffersSettings)
{
    Module m;
    m.gh.store.commitGitHubToken(QString());
    m.model->setShown(true);
    ASSERT_TRUE(m.settle());
    EXPECT_EQ(m.model->content(), Content::NeedsToken);
    EXPECT_EQ(m.model->messageTitle(), QStringLiteral("Connect GitHub"));
    EXPECT_EQ(
        m.model->messageSubtitle(),
        QStringLiteral("Add a fine-grained personal access token in Settings → Integrations to see your open pull "
                       "requests and ones awaiting your review."));
    EXPECT_EQ(m.model->messageButton(), QStringLiteral("Open Settings → Integrations"));
    // The button's action goes through the notch view model: it selects the Settings tab and
    // leaves the page to open in moduleMemory(), so both have to be checked.
    m.model->openSettings();
    EXPECT_EQ(m.vm.tab(), NotchTab::Settings);
    EXPECT_EQ(m.vm.moduleMemory(), QVariant(IntegrationsStore::settingsPage()));
}

// Until the keyring answers (a daemon slow to start, its unlock prompt up) the module says it
// waits for it and sends nothing; "All clear" only comes from GitHub's answer.
TEST(CodeHostingViewModel, WhileTheKeyringHasNotAnsweredItWaitsRatherThanAllClear)
{
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    FakeSecretStore secrets;
    secrets.items.insert(QStringLiteral("githubToken"), "ghp_secret");
    // Keyring work is queued in this runner and runs one job per finishNext(). The test shares
    // ownership with the store so that it can decide when the keyring answers.
    auto runner = std::make_shared<HeldRunner>();
    IntegrationsStore store{defaults, secrets, runner};
    FakeHttpClient http;
    ManualScheduler time;
    FakeUrlOpener opener;
    CodeHostService service{{http, store, QUrl(QStringLiteral("https://api.example")), time, time}, opener};
    CodeHostingViewModel model;
    model.setService(&service);
    model.setShown(true);
    // The store's first read is still held, so the token is neither known nor known to be missing.
    EXPECT_EQ(model.content(), Content::WaitingForKeyring);
    EXPECT_EQ(model.messageTitle(), QStringLiteral("Waiting for the keyring"));
    EXPECT_EQ(model.messageButton(), QString());
    EXPECT_TRUE(http.sent().isEmpty());

    // Releasing the read lets the waiting load go on, and the search is sent before finishNext()
    // returns. No event loop is involved in this test.
    runner->finishNext();
    ASSERT_EQ(http.sent().size(), 1);
    EXPECT_EQ(model.content(), Content::Spinner);
    http.reply(0, FakeHttpClient::response(200, R"({"total_count":0,"items":[]})"));
    EXPECT_EQ(model.content(), Content::AllClear);

    // Locked: the button asks to unlock, and while its prompt is up the module waits again.
    secrets.setLockedElsewhere(true);
    // The lock change has queued a new look at the keyring; running it is what turns the store's
    // state to Locked.
    runner->finishNext();
    ASSERT_EQ(store.keyringState(), IntegrationsStore::KeyringState::Locked);
    // The loop's next turn queues its own keyring job, and the view reports the lock once that has
    // run.
    time.advance(CodeHostMonitor::refreshInterval);
    runner->finishNext();
    EXPECT_EQ(model.content(), Content::KeyringLocked);
    // The unlock is now a held job, which stands for the prompt being open. Releasing it next
    // sends the search, and since no rows are listed the view shows the spinner.
    model.pressMessageButton();
    EXPECT_EQ(model.content(), Content::WaitingForKeyring);
    runner->finishNext();
    EXPECT_EQ(model.content(), Content::Spinner);
    // One search before the lock and one after the unlock: the loop's turn on the locked keyring
    // sent none.
    EXPECT_EQ(http.sent().size(), 2);
}

// The keyring daemon restarted with the keyring locked: the token is there but unreadable, so the
// module says so and asks nothing of GitHub; its button unlocks (the desktop prompts) and the
// list comes. The loop itself never prompts.
TEST(CodeHostingViewModel, ALockedKeyringIsNotAMissingToken)
{
    Module m;
    m.gh.search({});
    m.gh.secrets.locked = true;
    // Should anything prompt at this stage, the prompt would be refused. The prompt counter
    // checked below then shows whether it was asked at all.
    m.gh.secrets.unlockAnswer = false;
    m.gh.secrets.vanish();
    m.gh.secrets.appear();
    // Finishing one keyring job may queue another, so this drains the runner until nothing is held
    // rather than running a fixed number of jobs.
    const auto finishAll = [&] {
        while (m.gh.runner->held() > 0)
            m.gh.runner->finishNext();
    };
    // Drained before the module is shown, so the store learns of the lock by itself and the model
    // starts from a known Locked state.
    finishAll();
    ASSERT_EQ(m.gh.store.keyringState(), IntegrationsStore::KeyringState::Locked);

    m.model->setShown(true);
    finishAll();
    ASSERT_TRUE(m.settle());
    EXPECT_EQ(m.model->content(), Content::KeyringLocked);
    EXPECT_EQ(m.model->messageTitle(), QStringLiteral("Keyring locked"));
    EXPECT_EQ(m.model->messageSubtitle(), QStringLiteral("Unlock your keyring to use this."));
    EXPECT_EQ(m.model->messageButton(), QStringLiteral("Unlock"));
    EXPECT_EQ(m.gh.secrets.prompts, 0);
    EXPECT_EQ(m.gh.searches(), 0);

    m.gh.secrets.unlockAnswer = true;
    m.model->pressMessageButton();
    finishAll();
    ASSERT_TRUE(m.settle());
    // The button press caused the single prompt; together with the zero above, this shows that
    // showing the module didn't cause one.
    EXPECT_EQ(m.gh.secrets.prompts, 1);
    EXPECT_EQ(m.model->content(), Content::AllClear);
    ASSERT_EQ(m.gh.searches(), 1);
    EXPECT_EQ(m.gh.server.requests().last().header("Authorization"), QByteArray("Bearer ghp_secret"));

    // Gone mid-run: said as such.
    m.gh.secrets.vanish();
    // The list is empty at this point, so the keyring failure is visible; with rows the table
    // above would give List. The search count stays at 1 because no request goes out without the
    // keyring.
    m.model->refreshNow();
    finishAll();
    ASSERT_TRUE(m.settle());
    EXPECT_EQ(m.model->content(), Content::KeyringUnavailable);
    EXPECT_EQ(m.model->messageButton(), QStringLiteral("Retry"));
    EXPECT_EQ(m.gh.searches(), 1);
}

TEST(CodeHostingViewModel, OpensOnlyWebPages)
{
    Module m;
    QJsonObject web = m.gh.item(1);
    QJsonObject file = m.gh.item(2);
    file["html_url"] = QStringLiteral("file:///etc/passwd");
    QJsonObject script = m.gh.item(3);
    script["html_url"] = QStringLiteral("javascript:alert(1)");
    m.gh.search({web, file, script});
    // refreshNow() loads even though the module was never shown.
    m.model->refreshNow();
    ASSERT_TRUE(m.settle());
    // Entries with unusable addresses are still listed. The filter sits in openRow(), not in the
    // list.
    ASSERT_EQ(m.model->rows()->count(), 3);
    // Row 3 is one past the end and must be ignored, so four calls lead to a single opened page.
    for (int row = 0; row < 4; ++row)
        m.model->openRow(row);
    EXPECT_EQ(m.opener.web, (QList<QUrl>{QUrl(QStringLiteral("https://github.com/owner-x/repo-y/pull/1"))}));
}
