#include "FakeHttpClient.h"
#include "FakeHttpServer.h"
#include "HeldRunner.h"
#include "HttpClient.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <optional>

namespace {
constexpr int kWaitMs = 10000; // waiting for network events on the loop, never sleeping
}

namespace httpclient_tests {
class HttpClient : public ::testing::Test {
protected:
    ManualScheduler scheduler;
    NetworkHttpClient client{scheduler};
    FakeHttpServer server;

    void SetUp() override { ASSERT_TRUE(server.start()); }

    // Sends and waits for the one completion.
    HttpResponse exchange(const HttpRequest &request)
    {
        int calls = 0;
        HttpResponse got;
        client.send(request, [&](HttpResponse r) {
            ++calls;
            got = std::move(r);
        });
        EXPECT_EQ(calls, 0); // never inside send()
        EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, kWaitMs));
        EXPECT_EQ(calls, 1);
        return got;
    }
};

TEST_F(HttpClient, DeliversStatusHeadersAndBodyAndSendsTheRequestAsGiven)
{
    server.setHandler([](const FakeHttpServer::Request &r) {
        FakeHttpServer::Reply reply;
        if (r.target == "/missing") {
            reply.status = 404;
            reply.body = "nope";
        } else if (r.target == "/broken") {
            reply.status = 500;
        } else {
            reply.headers = {{"X-RateLimit-Remaining", "41"}, {"Content-Type", "application/json"}};
            reply.body = "{\"echo\":\"" + r.method + "\"}";
        }
        return reply;
    });
    struct Case {
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
        QByteArray responseBody;
        bool success;
    };
    const Case cases[] = {
        {"GET", "/ok", {}, 200, "{\"echo\":\"GET\"}", true},
        {"POST", "/ok", "{\"q\":1}", 200, "{\"echo\":\"POST\"}", true},
        {"DELETE", "/ok", {}, 200, "{\"echo\":\"DELETE\"}", true},
        {"GET", "/missing", {}, 404, "nope", false},
        {"GET", "/broken", {}, 500, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QByteArray(c.method + " " + c.path.toUtf8()).toStdString());
        HttpRequest request;
        request.method = c.method;
        request.url = server.url(c.path);
        request.headers = {{"Authorization", "Bearer t0k"}, {"Content-Type", "application/json"}};
        request.body = c.body;
        const HttpResponse response = exchange(request);
        EXPECT_EQ(response.error, HttpResponse::Error::none);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, c.responseBody);
        EXPECT_EQ(response.isSuccess(), c.success);
        if (c.status == 200) {
            EXPECT_EQ(response.header("x-ratelimit-remaining"), "41");
        }

        const FakeHttpServer::Request &seen = server.requests().last();
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.header("authorization"), "Bearer t0k");
        EXPECT_EQ(seen.body, c.body);
    }
}

TEST_F(HttpClient, ARequestWithoutAnAnswerTimesOutOnItsOwnClock)
{
    server.setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.hang = true}; });
    HttpRequest request;
    request.url = server.url("/slow");
    request.timeoutSeconds = 8;
    QSignalSpy received(&server, &FakeHttpServer::requestReceived);
    int calls = 0;
    HttpResponse got;
    client.send(request, [&](HttpResponse r) {
        ++calls;
        got = std::move(r);
    });
    ASSERT_TRUE(received.wait(kWaitMs));
    scheduler.advance(7.9);
    EXPECT_EQ(calls, 0);
    scheduler.advance(0.1);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(got.error, HttpResponse::Error::timedOut);
    EXPECT_EQ(got.status, 0);
    QCoreApplication::processEvents(); // the aborted reply's own end is swallowed
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClient, ARefusedConnectionIsANetworkError)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    const HttpResponse response = exchange(request);
    EXPECT_EQ(response.error, HttpResponse::Error::network);
    EXPECT_EQ(response.status, 0);
    EXPECT_FALSE(response.errorString.isEmpty());
    EXPECT_EQ(scheduler.pendingCount(), 0); // the time-out went with the exchange
}

TEST_F(HttpClient, HttpsRequestsWaitForTheTlsLibraryWithoutHoldingUpPlainOnes)
{
    // The first HTTPS requests wait while the runner loads the TLS library; plain ones do not.
    auto runner = std::make_shared<HeldRunner>();
    NetworkHttpClient held{scheduler, runner};
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    server.setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{}; });

    std::vector<HttpResponse> secure;
    std::optional<HttpResponse> plain;
    HttpRequest https;
    https.url = QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(port));
    held.send(https, [&](HttpResponse r) { secure.push_back(std::move(r)); });
    held.send(https, [&](HttpResponse r) { secure.push_back(std::move(r)); });
    HttpRequest http;
    http.url = server.url("/ok");
    held.send(http, [&](HttpResponse r) { plain = std::move(r); });
    EXPECT_EQ(runner->held(), 1) << "one load for both";
    ASSERT_TRUE(QTest::qWaitFor([&] { return plain.has_value(); }, kWaitMs));
    EXPECT_EQ(plain->status, 200);
    QTest::qWait(50);
    EXPECT_TRUE(secure.empty()) << "nothing goes out before the library is loaded";

    runner->finishNext();
    EXPECT_TRUE(secure.empty()); // never inside the load's completion either
    ASSERT_TRUE(QTest::qWaitFor([&] { return secure.size() == 2; }, kWaitMs));
    for (const HttpResponse &r : secure)
        EXPECT_EQ(r.error, HttpResponse::Error::network); // refused, as over plain HTTP
    QTest::qWait(50);
    EXPECT_EQ(secure.size(), 2u);

    // Loaded once: a later one goes out at once.
    std::optional<HttpResponse> again;
    held.send(https, [&](HttpResponse r) { again = std::move(r); });
    EXPECT_EQ(runner->held(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.has_value(); }, kWaitMs));
    EXPECT_EQ(again->error, HttpResponse::Error::network);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(HttpClient, AnAnswerLongerThanTheLimitFailsAsTooLargeOnce)
{
    EXPECT_EQ(HttpRequest{}.maxBodyBytes, 10'000'000);
    server.setHandler([](const FakeHttpServer::Request &r) {
        FakeHttpServer::Reply reply;
        const QList<QByteArray> parts = r.target.mid(1).split('/');
        reply.body = QByteArray(parts.value(0).toInt(), 'x');
        reply.withoutLength = parts.value(1) == "open";
        return reply;
    });
    struct Case {
        const char *path;
        bool fits;
    };
    const Case cases[] = {
        {"/1000", true},        {"/1000/open", true},   {"/1001", false},
        {"/1001/open", false},  {"/4000000/open", false}, {"/0", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest request;
        request.url = server.url(QString::fromLatin1(c.path));
        request.maxBodyBytes = 1000;
        const HttpResponse response = exchange(request);
        if (c.fits) {
            EXPECT_EQ(response.error, HttpResponse::Error::none);
            EXPECT_EQ(response.body.size(), QByteArray(c.path).mid(1).split('/').value(0).toInt());
        } else {
            EXPECT_EQ(response.error, HttpResponse::Error::tooLarge);
            EXPECT_FALSE(response.isSuccess());
            EXPECT_TRUE(response.body.isEmpty());
        }
        QCoreApplication::processEvents(); // the aborted reply's own end is swallowed
        EXPECT_EQ(scheduler.pendingCount(), 0);
    }
}

TEST_F(HttpClient, ARequestWithASecretFollowsRedirectsOnlyWithinItsOrigin)
{
    // Another host (127.0.0.2, or "localhost" for 127.0.0.1) and another port: nothing of a
    // request with a secret reaches them; a request without one goes there.
    FakeHttpServer otherHost;
    FakeHttpServer otherPort;
    ASSERT_TRUE(otherHost.start(QHostAddress(QStringLiteral("127.0.0.2"))));
    ASSERT_TRUE(otherPort.start());
    for (FakeHttpServer *elsewhere : {&otherHost, &otherPort})
        elsewhere->setHandler(
            [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.body = "elsewhere"}; });
    QUrl byName = server.url("/there");
    byName.setHost(QStringLiteral("localhost"));
    const QUrl here = server.url("/there");
    const std::pair<const char *, QUrl> targets[] = {{"same origin", here},
                                                     {"other host", otherHost.url("/there")},
                                                     {"other port", otherPort.url("/there")},
                                                     {"host by name", byName}};
    server.setHandler([&](const FakeHttpServer::Request &r) {
        if (r.target == "/there")
            return FakeHttpServer::Reply{.body = "here"};
        const QList<QByteArray> parts = r.target.mid(1).split('/'); // /<status>/<target>
        return FakeHttpServer::redirect(parts[0].toInt(), targets[parts[1].toInt()].second);
    });
    struct Secret {
        const char *name;
        HttpHeaders headers;
        bool flagged;
    };
    const Secret secrets[] = {{"Authorization", {{"Authorization", "Bearer k3y"}}, false},
                              {"cookie", {{"cookie", "session=1"}}, false},
                              {"flagged", {{"X-Api-Key", "k3y"}}, true},
                              {"none", {{"X-Api-Key", "k3y"}}, false}};
    for (const Secret &secret : secrets) {
        for (const int status : {301, 302, 307, 308}) {
            for (int target = 0; target < int(std::size(targets)); ++target) {
                SCOPED_TRACE(std::string(secret.name) + " " + std::to_string(status) + " " + targets[target].first);
                const qsizetype before = otherHost.requests().size() + otherPort.requests().size();
                HttpRequest request;
                request.method = "POST";
                request.url = server.url(QStringLiteral("/%1/%2").arg(status).arg(target));
                request.headers = secret.headers;
                request.carriesSecret = secret.flagged;
                request.body = "{}";
                const HttpResponse response = exchange(request);
                const bool stays = target == 0 || std::string(secret.name) == "none";
                if (stays) {
                    EXPECT_EQ(response.error, HttpResponse::Error::none);
                    EXPECT_EQ(response.status, 200);
                    EXPECT_EQ(response.body, target == 0 || target == 3 ? "here" : "elsewhere");
                } else {
                    EXPECT_EQ(response.error, HttpResponse::Error::redirectRefused);
                    EXPECT_EQ(response.errorString, "The server sent the request elsewhere; not followed.");
                    EXPECT_EQ(response.status, 0);
                    EXPECT_EQ(otherHost.requests().size() + otherPort.requests().size(), before);
                    EXPECT_NE(server.requests().last().target, "/there");
                }
                QCoreApplication::processEvents(); // the aborted reply's own end is swallowed
                EXPECT_EQ(scheduler.pendingCount(), 0);
            }
        }
    }
}

TEST_F(HttpClient, RedirectsEndAfterAFewAndNeverLeadDownToPlainHttp)
{
    // A loop ends after five redirects followed, the sixth refused.
    server.setHandler([&](const FakeHttpServer::Request &r) {
        return FakeHttpServer::redirect(302, server.url(QStringLiteral("/%1").arg(r.target.mid(1).toInt() + 1)));
    });
    HttpRequest request;
    request.url = server.url("/0");
    const HttpResponse response = exchange(request);
    EXPECT_EQ(response.error, HttpResponse::Error::redirectRefused);
    EXPECT_EQ(server.requests().size(), 1 + HttpRequest::kMaxRedirects);

    // The rule itself, where no loopback TLS server can show it: each request sent to `from`.
    struct Case {
        const char *from;
        const char *to;
        bool plainFollows;
        bool secretFollows;
    };
    const Case cases[] = {
        {"https://api.example.com/a", "https://api.example.com/b", true, true},
        {"https://api.example.com/a", "https://API.example.com:443/b", true, true},
        {"https://api.example.com/a", "http://api.example.com/b", false, false},
        {"https://api.example.com/a", "https://api.example.com:8443/b", true, false},
        {"https://api.example.com/a", "https://cdn.example.com/b", true, false},
        {"http://api.example.com/a", "https://api.example.com/b", true, false},
        {"https://api.example.com/a", "ftp://api.example.com/b", false, false},
        {"https://api.example.com/a", "file:///etc/passwd", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        HttpRequest plain;
        plain.url = QUrl(c.from);
        HttpRequest secret = plain;
        secret.headers = {{"Authorization", "Bearer k"}};
        EXPECT_EQ(::HttpClient::mayFollow(plain, QUrl(c.from), QUrl(c.to)), c.plainFollows);
        EXPECT_EQ(::HttpClient::mayFollow(secret, QUrl(c.from), QUrl(c.to)), c.secretFollows);
    }
}

TEST_F(HttpClient, AHeaderBlockPastTheCapFailsAsTooLarge)
{
    // The request's cap counts for headers too, never more than kMaxHeaderBytes of them.
    server.setHandler([](const FakeHttpServer::Request &r) {
        const int size = r.target.mid(1).toInt();
        return FakeHttpServer::Reply{.body = "ok", .rawHeaders = "X-Big: " + QByteArray(size, 'h') + "\r\n"};
    });
    struct Case {
        int headerBytes;
        qint64 cap;
        bool fits;
    };
    const Case cases[] = {
        {500, 1000, true},
        {2000, 1000, false},
        {60 * 1000, HttpRequest::kDefaultMaxBodyBytes, true},
        {70 * 1000, HttpRequest::kDefaultMaxBodyBytes, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.headerBytes);
        HttpRequest request;
        request.url = server.url(QStringLiteral("/%1").arg(c.headerBytes));
        request.maxBodyBytes = c.cap;
        const HttpResponse response = exchange(request);
        EXPECT_EQ(response.error, c.fits ? HttpResponse::Error::none : HttpResponse::Error::tooLarge);
        EXPECT_EQ(response.header("x-big").size(), c.fits ? c.headerBytes : 0);
        QCoreApplication::processEvents();
    }
}

TEST_F(HttpClient, QueryValuesArePercentEncodedByteExactlyOnTheWire)
{
    struct Case {
        QString value;
        QByteArray encoded;
    };
    const Case cases[] = {
        {"a+b&c=d", "a%2Bb%26c%3Dd"},
        {"two words", "two%20words"},
        {"AZaz09-._~", "AZaz09-._~"},
        {"/?#[]@!$'()*,;:%", "%2F%3F%23%5B%5D%40%21%24%27%28%29%2A%2C%3B%3A%25"},
        {QString::fromUtf8("é✓"), "%C3%A9%E2%9C%93"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(::HttpClient::percentEncodeQueryValue(c.value), c.encoded) << c.value.toStdString();

    HttpRequest request;
    request.url = ::HttpClient::withQuery(server.url("/search"), {{"q", "a+b&c=d"}, {"lang", "en US"}});
    EXPECT_EQ(request.url.toEncoded(), server.url("/").toEncoded().chopped(1) + "/search?q=a%2Bb%26c%3Dd&lang=en%20US");
    exchange(request);
    EXPECT_EQ(server.requests().last().target, "/search?q=a%2Bb%26c%3Dd&lang=en%20US");
}

TEST_F(HttpClient, TheAsyncFormYieldsTheSameResponse)
{
    server.setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.status = 201, .body = "made"}; });
    HttpRequest request;
    request.method = "PUT";
    request.url = server.url("/thing");
    QFuture<HttpResponse> future = client.sendAsync(request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, kWaitMs));
    EXPECT_EQ(future.result().status, 201);
    EXPECT_EQ(future.result().body, "made");
}
}

TEST(FakeHttpClient, RecordsRequestsAndAnswersLater)
{
    FakeHttpClient fake;
    int calls = 0;
    HttpRequest request;
    request.url = QUrl("https://api.example.com/x");
    fake.send(request, [&](HttpResponse r) {
        ++calls;
        EXPECT_EQ(r.status, 204);
    });
    ASSERT_EQ(fake.sent().size(), 1);
    fake.reply(0, FakeHttpClient::response(204));
    fake.reply(0, FakeHttpClient::failure(HttpResponse::Error::network));
    EXPECT_EQ(calls, 1);

    fake.setResponder([](const HttpRequest &) { return FakeHttpClient::response(200, "hi"); });
    QFuture<HttpResponse> future = fake.sendAsync(request);
    EXPECT_FALSE(future.isFinished());
    ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 1000));
    EXPECT_EQ(future.result().body, "hi");
}
