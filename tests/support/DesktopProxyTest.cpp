#include "DesktopProxy.h"
#include "FakeHttpProxy.h"
#include "FakeHttpServer.h"
#include "NetworkHttpClient.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

#include <QTest>

#include <optional>
#include <vector>

namespace {
constexpr int kWaitMs = 10000; // waiting for network events on the loop, never sleeping

// The desktop's settings as a test holds them: every look-up waits until the test answers it,
// or for good.
class HeldDesktopProxy final : public DesktopProxy {
public:
    struct Asked {
        QUrl url;
        Answered answered;
    };
    void lookUp(const QUrl &url, Answered answered) override { asked.push_back({url, std::move(answered)}); }
    void answer(int index, const QString &proxy) { asked.at(size_t(index)).answered(proxy); }

    std::vector<Asked> asked;
};

using Decision = DesktopProxyAnswers::Decision;
}

TEST(DesktopProxy, LibproxysAnswerBecomesTheFirstProxyLibcurlCanUse)
{
    const std::pair<QStringList, QString> cases[] = {
        {{}, ""},
        {{"direct://"}, ""},
        {{"http://proxy.corp:3128"}, "http://proxy.corp:3128"},
        {{"http://me:s3cret@proxy.corp:3128"}, "http://me:s3cret@proxy.corp:3128"},
        // A SOCKS proxy resolves the server's name, as the desktop's own programs have it.
        {{"socks://s.corp:1080"}, "socks5h://s.corp:1080"},
        {{"socks5://s.corp:1080", "direct://"}, "socks5h://s.corp:1080"},
        // Best first; what libcurl cannot use is passed over, and the order is kept.
        {{"ftp://f.corp:21", "http://proxy.corp:8080", "direct://"}, "http://proxy.corp:8080"},
        {{"ftp://f.corp:21", "direct://", "http://proxy.corp:8080"}, ""},
        {{"http://", "http://proxy.corp:8080"}, "http://proxy.corp:8080"},
    };
    for (const auto &[answer, expected] : cases) {
        SCOPED_TRACE(answer.join(u' ').toStdString());
        EXPECT_EQ(DesktopProxy::fromLibproxy(answer), expected);
    }
}

TEST(DesktopProxyAnswers, OneLookUpPerOriginKeptForAWhileAndAWaitEndsAtTheDeadline)
{
    ManualScheduler scheduler;
    auto desktop = std::make_shared<HeldDesktopProxy>();
    DesktopProxyAnswers answers(scheduler, scheduler, desktop);
    std::vector<Decision> got;
    const auto collect = [&got](Decision decision) { got.push_back(std::move(decision)); };

    // Requests to one origin share its look-up; another origin has its own.
    answers.decide(QUrl("https://api.example.com/a"), collect);
    answers.decide(QUrl("https://API.example.com:443/b?c"), collect);
    answers.decide(QUrl("http://api.example.com/a"), collect);
    ASSERT_EQ(desktop->asked.size(), 2u);
    EXPECT_TRUE(got.empty());

    desktop->answer(0, "http://proxy.corp:3128");
    ASSERT_EQ(got.size(), 2u);
    for (const Decision &decision : got) {
        EXPECT_EQ(decision.proxy, "http://proxy.corp:3128");
        EXPECT_TRUE(decision.failure.isEmpty());
    }

    // The other never answers: its request fails at the deadline, and not before.
    got.clear();
    scheduler.advance(DesktopProxyAnswers::kDeadlineSeconds - 0.1);
    EXPECT_TRUE(got.empty());
    scheduler.advance(0.1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].failure, DesktopProxyAnswers::deadlineText());
    EXPECT_EQ(got[0].failure,
              "The desktop's proxy settings could not be read in time (automatic proxy configuration).");

    // A request while that look-up still hangs asks no second time, and waits its own deadline.
    got.clear();
    answers.decide(QUrl("http://api.example.com/again"), collect);
    EXPECT_EQ(desktop->asked.size(), 2u);
    scheduler.advance(DesktopProxyAnswers::kDeadlineSeconds);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].failure.isEmpty());

    // A late answer is kept all the same.
    got.clear();
    desktop->answer(1, "");
    EXPECT_TRUE(got.empty());
    answers.decide(QUrl("http://api.example.com/later"), collect);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].proxy, "");
    EXPECT_TRUE(got[0].failure.isEmpty());
    EXPECT_EQ(desktop->asked.size(), 2u);

    // Kept answers come at once for a minute, then the desktop is asked again.
    got.clear();
    scheduler.advance(DesktopProxyAnswers::kKeptSeconds - 2 * DesktopProxyAnswers::kDeadlineSeconds - 1);
    answers.decide(QUrl("https://api.example.com/c"), collect);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].proxy, "http://proxy.corp:3128");
    EXPECT_EQ(desktop->asked.size(), 2u);
    scheduler.advance(2);
    answers.decide(QUrl("https://api.example.com/d"), collect);
    EXPECT_EQ(desktop->asked.size(), 3u);
    EXPECT_EQ(got.size(), 1u);
}

TEST(DesktopProxyAnswers, LookUpsHangingAtOnceAreBoundedAndNoneAnswersAGoneObject)
{
    ManualScheduler scheduler;
    auto desktop = std::make_shared<HeldDesktopProxy>();
    std::vector<Decision> got;
    {
        DesktopProxyAnswers answers(scheduler, scheduler, desktop);
        for (int i = 0; i <= DesktopProxyAnswers::kMaxAsked; ++i)
            answers.decide(QUrl(QStringLiteral("https://host%1.example.com/").arg(i)),
                           [&got](Decision d) { got.push_back(std::move(d)); });
        // One too many fails at once; the others wait.
        EXPECT_EQ(desktop->asked.size(), size_t(DesktopProxyAnswers::kMaxAsked));
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].failure, DesktopProxyAnswers::deadlineText());
    }
    // Gone: neither the deadline nor a late answer reaches anyone.
    EXPECT_EQ(scheduler.pendingCount(), 0);
    desktop->answer(0, "http://proxy.corp:3128");
    scheduler.advance(DesktopProxyAnswers::kDeadlineSeconds);
    EXPECT_EQ(got.size(), 1u);
}

namespace {
// The program's client with the desktop held by the test; halyn-proxied.test is pinned to the
// test's server, which the desktop's proxy reaches as well.
class HttpWithDesktopProxy : public ::testing::Test {
protected:
    ManualScheduler scheduler;
    FakeHttpServer server;
    FakeHttpProxy proxy;
    std::shared_ptr<HeldDesktopProxy> desktop = std::make_shared<HeldDesktopProxy>();
    std::optional<NetworkHttpClient> client;

    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.setHandler([](const FakeHttpServer::Request &r) { return FakeHttpServer::Reply{.body = r.target}; });
        ASSERT_TRUE(proxy.start());
        proxy.forwardPlainTo(server.port());
        const QByteArray pin = "halyn-proxied.test:" + QByteArray::number(server.port()) + ":127.0.0.1";
        client.emplace(scheduler, NetworkHttpClient::Options{.proxyFor = HttpProxy::system(QProcessEnvironment()),
                                                             .pinnedAddresses = {pin},
                                                             .desktop = desktop,
                                                             .clock = &scheduler});
    }

    QUrl proxied(const QString &path) const
    {
        return QUrl(QStringLiteral("http://halyn-proxied.test:%1%2").arg(server.port()).arg(path));
    }

    void send(const QUrl &url, std::optional<HttpResponse> &into)
    {
        HttpRequest request;
        request.url = url;
        client->send(request, [&into](HttpResponse r) { into = std::move(r); });
    }
};
}

TEST_F(HttpWithDesktopProxy, ALookUpThatNeverEndsHoldsOnlyItsOwnRequestAndFailsItNamingTheProxySettings)
{
    std::optional<HttpResponse> waiting;
    send(proxied("/far"), waiting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop->asked.size() == 1; }, kWaitMs));
    EXPECT_EQ(desktop->asked[0].url, proxied("/far"));

    // Loopback needs no look-up and goes on meanwhile.
    std::optional<HttpResponse> near;
    send(server.url("/near"), near);
    ASSERT_TRUE(QTest::qWaitFor([&] { return near.has_value(); }, kWaitMs)) << "held up by the desktop's look-up";
    EXPECT_EQ(near->error, HttpResponse::Error::none) << near->errorString.toStdString();
    EXPECT_EQ(near->body, "/near");
    EXPECT_FALSE(waiting.has_value());

    scheduler.advance(DesktopProxyAnswers::kDeadlineSeconds);
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.has_value(); }, kWaitMs));
    EXPECT_EQ(waiting->error, HttpResponse::Error::network);
    EXPECT_EQ(waiting->errorString, DesktopProxyAnswers::deadlineText());
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(proxy.seen().isEmpty());

    // Gone while a look-up hangs: the client's end waits for nothing, and the late answer
    // reaches no one.
    std::optional<HttpResponse> dropped;
    send(proxied("/other"), dropped);
    client.reset();
    desktop->answer(0, proxy.url());
    EXPECT_FALSE(dropped.has_value());
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(HttpWithDesktopProxy, TheDesktopsAnswerIsFollowedAndKeptForEachRedirectsOrigin)
{
    // The first request goes through the desktop's proxy and is sent on to an address the
    // desktop sends straight; the look-up of each origin is asked once.
    server.setHandler([this](const FakeHttpServer::Request &r) {
        if (r.target == "/start")
            return FakeHttpServer::redirect(
                302, QUrl(QStringLiteral("http://halyn-direct.test:%1/landed").arg(server.port())));
        return FakeHttpServer::Reply{.body = r.target};
    });
    client.emplace(scheduler,
                   NetworkHttpClient::Options{
                       .proxyFor = HttpProxy::system(QProcessEnvironment()),
                       .pinnedAddresses = {"halyn-direct.test:" + QByteArray::number(server.port()) + ":127.0.0.1"},
                       .desktop = desktop,
                       .clock = &scheduler});
    std::optional<HttpResponse> got;
    send(proxied("/start"), got);
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop->asked.size() == 1; }, kWaitMs));
    desktop->answer(0, proxy.url());
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop->asked.size() == 2; }, kWaitMs)) << "the redirect's origin";
    EXPECT_EQ(desktop->asked[1].url.host(), "halyn-direct.test");
    desktop->answer(1, "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, kWaitMs));
    EXPECT_EQ(got->error, HttpResponse::Error::none) << got->errorString.toStdString();
    EXPECT_EQ(got->body, "/landed");
    ASSERT_EQ(proxy.seen().size(), 1);
    EXPECT_EQ(proxy.seen()[0].target, proxied("/start").toEncoded());

    // Both answers are kept: the same request again asks nothing.
    got.reset();
    send(proxied("/start"), got);
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, kWaitMs));
    EXPECT_EQ(got->body, "/landed");
    EXPECT_EQ(desktop->asked.size(), 2u);
    EXPECT_EQ(proxy.seen().size(), 2);
}
