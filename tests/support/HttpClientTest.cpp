#include "FakeHttpClient.h"
#include "FakeHttpProxy.h"
#include "FakeHttpServer.h"
#include "HttpExchange.h"
#include "HttpProxy.h"
#include "NetworkHttpClient.h"
#include "ManualScheduler.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kWaitMs = 10000; // waiting for network events on the loop, never sleeping

// A self-signed identity for 127.0.0.1, made for these tests only.
constexpr char kTestCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBjzCCATagAwIBAgIUOqi9N6SXin20320YqtAL0XogSVAwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIxNjA0NDk0NVoYDzIxMjYxMTIy
MDQ0OTQ1WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAScgCwgurZxF+N4sWcnXSgdpeRWgjY+SC1edY2nhA7QZmiYTSlDZLLi
rbMpxLY1lFHEGHxY2WpqASd6Uu5cBanQo2QwYjAdBgNVHQ4EFgQUBR2yBaEg/Ghg
VR/LqwYtuAQUU1UwHwYDVR0jBBgwFoAUBR2yBaEg/GhgVR/LqwYtuAQUU1UwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0cAMEQC
IAoLvhpjsEazSFD7HfguS5oxBhHAab7aJ3dR/6DKHNf4AiAUEOq1SSfpWyAK0j62
U+1AOhJhIX9eiTfbHVLPSMFSSw==
-----END CERTIFICATE-----
)";
constexpr char kTestKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgJdVkWEdeCeTvCu2X
7MPzT5xh2I111XuTlHpeN0jYzyChRANCAAScgCwgurZxF+N4sWcnXSgdpeRWgjY+
SC1edY2nhA7QZmiYTSlDZLLirbMpxLY1lFHEGHxY2WpqASd6Uu5cBanQ
-----END PRIVATE KEY-----
)";

}

namespace httpclient_tests {
class HttpClient : public ::testing::Test {
protected:
    ManualScheduler scheduler;
    NetworkHttpClient client{scheduler};
    FakeHttpServer server;

    void SetUp() override { ASSERT_TRUE(server.start()); }

    HttpResponse exchange(const HttpRequest &request) { return exchangeOnce(client, request, kWaitMs); }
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

TEST_F(HttpClient, QtsTlsBackendNeverLoads)
{
    // libcurl does TLS on its thread: Qt's TLS backend (3 MB at rest) is never loaded.
    const auto mapped = [](const char *library) {
        QFile maps(QStringLiteral("/proc/self/maps"));
        EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
        return maps.readAll().contains(library);
    };
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    HttpRequest https;
    https.url = QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(port));
    EXPECT_EQ(exchange(https).error, HttpResponse::Error::network);
    EXPECT_FALSE(mapped("/plugins/tls/")) << "a TLS plugin of Qt's is loaded";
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
        {"/1000", true},       {"/1000/open", true},     {"/1001", false},
        {"/1001/open", false}, {"/4000000/open", false}, {"/0", true},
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

TEST_F(HttpClient, TheHeaderBlockHasACapOfItsOwnWhateverTheBodys)
{
    // A small body cap (the place look-up's 16 KiB) leaves a server's ordinary header block alone.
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
        {20 * 1000, 16 * 1024, true},
        {60 * 1000, HttpRequest::kDefaultMaxBodyBytes, true},
        {70 * 1000, HttpRequest::kDefaultMaxBodyBytes, false},
        {70 * 1000, 16 * 1024, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.headerBytes);
        HttpRequest request;
        request.url = server.url(QStringLiteral("/%1").arg(c.headerBytes));
        request.maxBodyBytes = c.cap;
        const HttpResponse response = exchange(request);
        EXPECT_EQ(response.error, c.fits ? HttpResponse::Error::none : HttpResponse::Error::tooLarge);
        EXPECT_EQ(response.header("x-big").size(), c.fits ? c.headerBytes : 0);
        EXPECT_EQ(response.errorString,
                  c.fits ? QString()
                         : QStringLiteral("The answer's header block is larger than 64 KiB; it was not read."));
        QCoreApplication::processEvents();
    }
}

TEST_F(HttpClient, AnEndlessHeaderLineEndsAtTheCapWhileTheServerIsStillSending)
{
    // The server would send 300 MB of one header line; the client stops reading at the cap and
    // closes, and the server has put out only what the connection buffers took by then.
    QTcpServer endless;
    ASSERT_TRUE(endless.listen(QHostAddress::LocalHost, 0));
    qint64 written = 0;
    bool closedByClient = false;
    constexpr qint64 kWouldSend = 300LL * 1000 * 1000;
    QObject::connect(&endless, &QTcpServer::newConnection, &endless, [&] {
        QTcpSocket *socket = endless.nextPendingConnection();
        const auto more = [&, socket] {
            while (written < kWouldSend && socket->state() == QAbstractSocket::ConnectedState
                   && socket->bytesToWrite() < 256 * 1024)
                written += socket->write(written == 0 ? QByteArray("HTTP/1.1 200 OK\r\nX-Endless: ")
                                                      : QByteArray(64 * 1024, 'h'));
        };
        QObject::connect(socket, &QIODevice::readyRead, socket, [socket, more] {
            socket->readAll();
            more();
        });
        QObject::connect(socket, &QIODevice::bytesWritten, socket, more);
        QObject::connect(socket, &QAbstractSocket::disconnected, socket,
                         [&] { closedByClient = written < kWouldSend; });
    });
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(endless.serverPort()));
    const HttpResponse response = exchange(request);
    EXPECT_EQ(response.error, HttpResponse::Error::tooLarge);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedByClient; }, kWaitMs));
    EXPECT_LT(written, 64LL * 1000 * 1000);
}

TEST_F(HttpClient, FieldsThatWouldBreakTheRequestFramingAreNeverSent)
{
    // Text from settings or another program never adds a line of its own to the request.
    struct Case {
        const char *name;
        QByteArray method;
        HttpHeaders headers;
    };
    const Case cases[] = {
        {"line end in a value", "GET", {{"Authorization", "Bearer k\r\nX-Injected: 1"}}},
        {"bare line feed", "GET", {{"X-Api-Key", "k\nHost: elsewhere"}}},
        {"NUL in a value", "GET", {{"X-Api-Key", QByteArray("k\0x", 3)}}},
        {"space in a name", "GET", {{"X Api", "k"}}},
        {"colon in a name", "GET", {{"X-A:b", "k"}}},
        {"method with a line", "GET / HTTP/1.1\r\nX: y", {}},
    };
    server.setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{}; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.method = c.method;
        request.url = server.url("/x");
        request.headers = c.headers;
        const HttpResponse response = exchange(request);
        EXPECT_EQ(response.error, HttpResponse::Error::network);
        EXPECT_EQ(response.errorString, "The request could not be sent.");
    }
    // One sound request after them: the server sees that one alone.
    HttpRequest sound;
    sound.url = server.url("/x");
    EXPECT_EQ(exchange(sound).error, HttpResponse::Error::none);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().target, "/x");
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(HttpClient, HttpsSpeaksOnlyToAPeerItsCertificatesVouchFor)
{
    const QSslCertificate certificate{QByteArray(kTestCertificate)};
    ASSERT_FALSE(certificate.isNull());
    QSslConfiguration serving = QSslConfiguration::defaultConfiguration();
    serving.setLocalCertificate(certificate);
    serving.setPrivateKey(QSslKey(QByteArray(kTestKey), QSsl::Ec));
    QSslServer tls;
    tls.setSslConfiguration(serving);
    ASSERT_TRUE(tls.listen(QHostAddress::LocalHost, 0));
    QList<QByteArray> received;
    QObject::connect(&tls, &QTcpServer::pendingConnectionAvailable, &tls, [&] {
        while (QTcpSocket *socket = tls.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QIODevice::readyRead, socket, [&, socket, buffer] {
                *buffer += socket->readAll();
                if (!buffer->contains("\r\n\r\n"))
                    return;
                received.append(*buffer);
                socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nsecure\r\n0\r\n\r\n");
                socket->disconnectFromHost();
            });
        }
    });
    HttpRequest request;
    request.url = QUrl(QStringLiteral("https://127.0.0.1:%1/x").arg(tls.serverPort()));
    request.headers = {{"Authorization", "Bearer k3y"}};
    HttpResponse response = exchange(request);
    EXPECT_EQ(response.error, HttpResponse::Error::network) << "a certificate nobody vouches for";
    EXPECT_TRUE(received.isEmpty());

    // Vouched for by the client's (here the test's) authorities: the exchange goes through.
    QTemporaryDir folder;
    const QString authorities = folder.filePath(QStringLiteral("authorities.pem"));
    QFile trusted(authorities);
    ASSERT_TRUE(trusted.open(QIODevice::WriteOnly));
    trusted.write(certificate.toPem());
    trusted.close();
    NetworkHttpClient trusting{scheduler, {.authorities = authorities}};
    response = exchangeOnce(trusting, request, kWaitMs);
    EXPECT_EQ(response.error, HttpResponse::Error::none);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "secure");
    ASSERT_EQ(received.size(), 1);
    EXPECT_TRUE(received[0].startsWith("GET /x HTTP/1.1\r\n"));
    EXPECT_TRUE(received[0].contains("\r\nAuthorization: Bearer k3y\r\n"));

    // The same peer under a name its certificate does not carry.
    request.url.setHost(QStringLiteral("localhost"));
    response = exchangeOnce(trusting, request, kWaitMs);
    EXPECT_EQ(response.error, HttpResponse::Error::network);
    EXPECT_EQ(received.size(), 1);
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
    server.setHandler(
        [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.status = 201, .body = "made"}; });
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

namespace httpclient_tests {
TEST_F(HttpClient, AResetInsideAnAnswerFramedByTheConnectionsEndIsAnError)
{
    // No length, so the body runs until the connection ends; a reset ends it unfinished.
    QTcpServer resetting;
    ASSERT_TRUE(resetting.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&resetting, &QTcpServer::newConnection, &resetting, [&] {
        QTcpSocket *socket = resetting.nextPendingConnection();
        QObject::connect(socket, &QIODevice::readyRead, socket, [socket] {
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nthe first half of");
            socket->flush();
            const linger reset{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            socket->abort();
        });
    });
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(resetting.serverPort()));
    const HttpResponse response = exchange(request);
    EXPECT_EQ(response.error, HttpResponse::Error::network);
    EXPECT_EQ(response.status, 0);
    EXPECT_TRUE(response.body.isEmpty());
    EXPECT_FALSE(response.isSuccess());
}

TEST_F(HttpClient, ARedirectKeepsTheMethodUnlessItIsAPostOrA303)
{
    server.setHandler([&](const FakeHttpServer::Request &r) {
        if (r.target.startsWith("/from/"))
            return FakeHttpServer::redirect(r.target.mid(6).toInt(), server.url("/to"));
        return FakeHttpServer::Reply{.headers = {{"X-Arrived", r.method}}, .body = r.method == "HEAD" ? "" : "arrived"};
    });
    struct Case {
        QByteArray method;
        int status;
        QByteArray arrivesAs;
        bool keepsBody;
    };
    const Case cases[] = {
        {"HEAD", 301, "HEAD", false}, {"HEAD", 302, "HEAD", false},     {"HEAD", 303, "HEAD", false},
        {"PUT", 301, "PUT", true},    {"DELETE", 302, "DELETE", false}, {"POST", 301, "GET", false},
        {"POST", 302, "GET", false},  {"POST", 303, "GET", false},      {"PUT", 303, "GET", false},
        {"POST", 307, "POST", true},  {"PUT", 308, "PUT", true},        {"GET", 303, "GET", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method.toStdString() + " " + std::to_string(c.status));
        HttpRequest request;
        request.method = c.method;
        request.url = server.url(QStringLiteral("/from/%1").arg(c.status));
        request.body = c.method == "PUT" || c.method == "POST" ? QByteArray("{\"v\":1}") : QByteArray();
        const HttpResponse response = exchange(request);
        EXPECT_EQ(response.error, HttpResponse::Error::none);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.header("x-arrived"), c.arrivesAs);
        const FakeHttpServer::Request &arrived = server.requests().last();
        EXPECT_EQ(arrived.target, "/to");
        EXPECT_EQ(arrived.method, c.arrivesAs);
        EXPECT_EQ(arrived.body, c.keepsBody ? request.body : QByteArray());
    }
}

TEST_F(HttpClient, ACompressedAnswerArrivesDecodedWithinTheCapOrNotAtAll)
{
    // "hello decoded world", gzipped.
    const QByteArray gzipped = QByteArray::fromHex("1f8b08000000000002"
                                                   "03cb48cdc9c95748494dce4f494d5128cf2fca490100"
                                                   "2a89bd9213000000");
    const QByteArray chunked = QByteArray::number(gzipped.size(), 16) + "\r\n" + gzipped + "\r\n0\r\n\r\n";
    // A megabyte of one letter in a kilobyte (zlib's format, as "deflate" has it).
    const QByteArray bomb = qCompress(QByteArray(1000 * 1000, 'x'), 9).mid(4);
    struct Case {
        const char *name;
        FakeHttpServer::Reply reply;
        HttpResponse::Error error;
        QByteArray body;
    };
    const Case cases[] = {
        {"gzip, chunked",
         {.body = chunked, .rawHeaders = "Transfer-Encoding: gzip, chunked\r\n", .withoutLength = true},
         HttpResponse::Error::none,
         "hello decoded world"},
        {"Content-Encoding: gzip",
         {.headers = {{"Content-Encoding", "gzip"}}, .body = gzipped},
         HttpResponse::Error::none,
         "hello decoded world"},
        {"decoded past the cap",
         {.headers = {{"Content-Encoding", "deflate"}}, .body = bomb},
         HttpResponse::Error::tooLarge,
         {}},
        {"not what it claims",
         {.headers = {{"Content-Encoding", "gzip"}}, .body = "plain text"},
         HttpResponse::Error::network,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.setHandler([&](const FakeHttpServer::Request &) { return c.reply; });
        HttpRequest request;
        request.url = server.url("/z");
        request.maxBodyBytes = 100 * 1000;
        const HttpResponse response = exchange(request);
        EXPECT_EQ(response.error, c.error);
        EXPECT_EQ(response.body, c.body);
        EXPECT_TRUE(server.requests().last().header("accept-encoding").contains("gzip"));
    }
}

namespace {
// A listening socket on [::1] whose queue is full, so the system drops every further attempt
// unanswered: IPv6 announced but broken on the way.
class BlackHole {
public:
    BlackHole()
    {
        m_listener = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        const int only = 1;
        ::setsockopt(m_listener, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_listener, 0) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        // The one connection a queue of none still takes.
        m_filler = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(m_filler, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
            m_port = ntohs(address.sin6_port);
    }
    ~BlackHole()
    {
        ::close(m_filler);
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};
}

TEST_F(HttpClient, ABrokenIPv6AddressGivesWayToIPv4AndNoConnectWaitOutlastsTheTimeOut)
{
    BlackHole broken;
    ASSERT_NE(broken.port(), 0);
    FakeHttpServer v4;
    ASSERT_TRUE(v4.start(QHostAddress(QHostAddress::LocalHost), broken.port()));
    v4.setHandler([](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.body = "over IPv4"}; });
    // The name gives the broken IPv6 address first, as a resolver on such a network does.
    NetworkHttpClient dual{
        scheduler,
        {.proxyFor = HttpProxy::environmentOnly({}),
         .pinnedAddresses = {"halyn-dual.test:" + QByteArray::number(broken.port()) + ":[::1],127.0.0.1"}}};
    std::optional<HttpResponse> got;
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://halyn-dual.test:%1/").arg(broken.port()));
    dual.send(request, [&](HttpResponse r) { got = std::move(r); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, kWaitMs)) << "never fell back to IPv4";
    EXPECT_EQ(got->error, HttpResponse::Error::none);
    EXPECT_EQ(got->body, "over IPv4");

    // Where the broken address is all there is, the wait ends with the request's time-out,
    // whatever the scheduler does.
    got.reset();
    request.url = QUrl(QStringLiteral("http://[::1]:%1/").arg(broken.port()));
    request.timeoutSeconds = 0.5;
    dual.send(request, [&](HttpResponse r) { got = std::move(r); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, kWaitMs)) << "a connect wait past the time-out";
    EXPECT_EQ(got->error, HttpResponse::Error::timedOut);
}
}

namespace httpclient_tests {
namespace {
constexpr long kDay = 24 * 3600;

// A TLS server on 127.0.0.1 with the identity given: every request gets "ok" and its connection
// ends, so each request is a new connection.
class TlsServer {
public:
    explicit TlsServer(const TestAuthority::Identity &identity)
    {
        QSslConfiguration serving = QSslConfiguration::defaultConfiguration();
        serving.setLocalCertificate(QSslCertificate(identity.certificate));
        serving.setPrivateKey(QSslKey(identity.key, QSsl::Ec));
        m_server.setSslConfiguration(serving);
        m_listening = m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QIODevice::readyRead, socket, [socket, buffer] {
                    *buffer += socket->readAll();
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                    socket->disconnectFromHost();
                });
            }
        });
    }
    bool listening() const { return m_listening; }
    QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(m_server.serverPort())); }
    // Connections whose handshake the server finished.
    int connections() const { return m_connections; }

private:
    QSslServer m_server;
    bool m_listening = false;
    int m_connections = 0;
};

// A server on 127.0.0.1 that answers every request with the bytes given, then closes.
class RawServer {
public:
    explicit RawServer(QByteArray answer) : m_answer(std::move(answer))
    {
        m_listening = m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    socket->write(m_answer);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    bool listening() const { return m_listening; }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
    QByteArray m_answer;
    bool m_listening = false;
};

// The authority's certificate in a file of a temporary folder, as a client's Options name it.
QString authoritiesFile(const QTemporaryDir &folder, const TestAuthority &authority)
{
    const QString path = folder.filePath(QStringLiteral("authorities.pem"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(authority.certificate());
    return path;
}
}

TEST_F(HttpClient, EachFailureSaysWhatWentWrong)
{
    TestAuthority trusted;
    TestAuthority stranger;
    QTemporaryDir folder;
    NetworkHttpClient checking{scheduler, {.authorities = authoritiesFile(folder, trusted)}};
    TlsServer expired(trusted.issue("IP:127.0.0.1", -2 * kDay, -kDay));
    TlsServer early(trusted.issue("IP:127.0.0.1", kDay, 2 * kDay));
    TlsServer elsewhere(trusted.issue("DNS:halyn-elsewhere.test"));
    TlsServer unknown(stranger.issue("IP:127.0.0.1"));
    TlsServer sound(trusted.issue("IP:127.0.0.1"));
    RawServer cut("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n");
    RawServer huge("HTTP/1.1 200 OK\r\nX-Big: " + QByteArray(70 * 1000, 'h') + "\r\nContent-Length: 2\r\n\r\nok");
    for (bool listening : {expired.listening(), early.listening(), elsewhere.listening(), unknown.listening(),
                           sound.listening(), cut.listening(), huge.listening()})
        ASSERT_TRUE(listening);
    struct Case {
        const char *name;
        QUrl url;
        HttpResponse::Error error;
        const char *text;
    };
    const Case cases[] = {
        {"expired certificate", expired.url(), HttpResponse::Error::network,
         "The server's certificate has expired (or this computer's date is wrong)."},
        {"certificate not valid yet", early.url(), HttpResponse::Error::network,
         "The server's certificate is not valid yet (or this computer's date is wrong)."},
        {"certificate for another name", elsewhere.url(), HttpResponse::Error::network,
         "The server's certificate is for another name than 127.0.0.1."},
        {"certificate of an unknown authority", unknown.url(), HttpResponse::Error::network,
         "The server's certificate is not one this computer's authorities vouch for."},
        {"header block cut by the connection's end", cut.url(), HttpResponse::Error::network,
         "The connection closed before the answer was complete."},
        {"header block past its cap", huge.url(), HttpResponse::Error::tooLarge,
         "The answer's header block is larger than 64 KiB; it was not read."},
        {"sound", sound.url(), HttpResponse::Error::none, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.url = c.url;
        const HttpResponse response = exchangeOnce(checking, request, kWaitMs);
        EXPECT_EQ(response.error, c.error);
        EXPECT_EQ(response.errorString, QString::fromUtf8(c.text));
        EXPECT_EQ(response.status, c.error == HttpResponse::Error::none ? 200 : 0);
        EXPECT_EQ(response.body, c.error == HttpResponse::Error::none ? "ok" : "");
    }
    EXPECT_EQ(sound.connections(), 1);
}

TEST_F(HttpClient, NewConnectionsShareOneStoreOfAuthorities)
{
    // Building the store from the authorities' file is the costly part of a new connection:
    // the file is read for the first one alone, however many follow, one after another or at once.
    TestAuthority authority;
    QTemporaryDir folder;
    const QString authorities = authoritiesFile(folder, authority);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    const auto unwatch = qScopeGuard([watch] { ::close(watch); });
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(authorities).constData(), IN_OPEN), 0);
    // Whether the file was opened since the last look. Each open queues its event as it happens,
    // so an exchange's are there once it completed; equal events still unread merge into one.
    const auto opened = [watch] {
        alignas(inotify_event) char events[4096];
        bool any = false;
        while (::read(watch, events, sizeof events) > 0)
            any = true;
        return any;
    };
    NetworkHttpClient checking{scheduler, {.authorities = authorities}};
    TlsServer server(authority.issue("IP:127.0.0.1"));
    ASSERT_TRUE(server.listening());
    HttpRequest request;
    request.url = server.url();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(exchangeOnce(checking, request, kWaitMs).body, "ok");
        EXPECT_EQ(opened(), i == 0);
    }
    std::vector<HttpResponse> together;
    for (int i = 0; i < 3; ++i)
        checking.send(request, [&](HttpResponse r) { together.push_back(std::move(r)); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return together.size() == 3; }, kWaitMs));
    for (const HttpResponse &r : together)
        EXPECT_EQ(r.body, "ok");
    EXPECT_FALSE(opened());
    EXPECT_EQ(server.connections(), 7);
}
}

namespace httpclient_tests {
namespace {
// The least of an HTTP/2 server on 127.0.0.1 (TLS, offered through ALPN): it answers every
// stream a request opens with 200 and "ok", and counts its connections.
class Http2Server {
public:
    explicit Http2Server(const TestAuthority::Identity &identity)
    {
        QSslConfiguration serving = QSslConfiguration::defaultConfiguration();
        serving.setLocalCertificate(QSslCertificate(identity.certificate));
        serving.setPrivateKey(QSslKey(identity.key, QSsl::Ec));
        serving.setAllowedNextProtocols({QByteArrayLiteral("h2")});
        m_server.setSslConfiguration(serving);
        m_listening = m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
            while (auto *socket = static_cast<QSslSocket *>(m_server.nextPendingConnection())) {
                ++m_connections;
                m_spokeHttp2 = socket->sslConfiguration().nextNegotiatedProtocol() == "h2";
                // Our settings (none changed); then frames as they come.
                socket->write(frame(4, 0, 0, {}));
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    if (buffer->startsWith("PRI * HTTP/2.0"))
                        buffer->remove(0, 24);
                    while (buffer->size() >= 9) {
                        const auto *head = reinterpret_cast<const uchar *>(buffer->constData());
                        const int length = head[0] << 16 | head[1] << 8 | head[2];
                        if (buffer->size() < 9 + length)
                            break;
                        const int type = head[3];
                        const int flags = head[4];
                        const quint32 stream = qFromBigEndian<quint32>(head + 5) & 0x7fffffff;
                        buffer->remove(0, 9 + length);
                        if (type == 4 && !(flags & 1)) // SETTINGS: acknowledged
                            socket->write(frame(4, 1, 0, {}));
                        if (type == 1 && (flags & 1)) { // HEADERS ending a request's stream
                            ++m_requests;
                            socket->write(frame(1, 4, stream, QByteArray(1, char(0x88)))); // ":status: 200"
                            socket->write(frame(0, 1, stream, "ok"));
                        }
                    }
                });
            }
        });
    }
    bool listening() const { return m_listening; }
    QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(m_server.serverPort())); }
    int connections() const { return m_connections; }
    int requests() const { return m_requests; }
    bool spokeHttp2() const { return m_spokeHttp2; }

private:
    static QByteArray frame(int type, int flags, quint32 stream, const QByteArray &payload)
    {
        QByteArray out(9, '\0');
        out[0] = char(payload.size() >> 16);
        out[1] = char(payload.size() >> 8);
        out[2] = char(payload.size());
        out[3] = char(type);
        out[4] = char(flags);
        qToBigEndian<quint32>(stream, out.data() + 5);
        return out + payload;
    }

    QSslServer m_server;
    bool m_listening = false;
    int m_connections = 0;
    int m_requests = 0;
    bool m_spokeHttp2 = false;
};
}

TEST_F(HttpClient, RequestsUnderWayAtOnceShareTheServersHttp2Connection)
{
    TestAuthority authority;
    QTemporaryDir folder;
    NetworkHttpClient checking{scheduler, {.authorities = authoritiesFile(folder, authority)}};
    Http2Server server(authority.issue("IP:127.0.0.1"));
    ASSERT_TRUE(server.listening());
    HttpRequest request;
    request.url = server.url();
    std::vector<HttpResponse> got;
    for (int i = 0; i < 6; ++i)
        checking.send(request, [&](HttpResponse r) { got.push_back(std::move(r)); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() == 6; }, kWaitMs));
    for (const HttpResponse &r : got) {
        EXPECT_EQ(r.error, HttpResponse::Error::none) << r.errorString.toStdString();
        EXPECT_EQ(r.body, "ok");
    }
    EXPECT_TRUE(server.spokeHttp2());
    EXPECT_EQ(server.requests(), 6);
    EXPECT_EQ(server.connections(), 1);
}
}

namespace httpclient_tests {
// Each request to a plain-http server gets a connection of its own at once, as curl's do: none
// waits for another's answer to learn whether the server would share one (only TLS can say so
// before an answer), whether the server keeps its connections or a proxy stands between.
TEST_F(HttpClient, RequestsAtOnceToOnePlainHttpServerAllReachItBeforeAnyIsAnswered)
{
    FakeHttpProxy proxy;
    ASSERT_TRUE(proxy.start());
    proxy.forwardPlainTo(server.port());
    QProcessEnvironment throughProxy;
    throughProxy.insert(QStringLiteral("http_proxy"), proxy.url());
    bool holding = true;
    server.setHandler([&holding](const FakeHttpServer::Request &r) {
        return FakeHttpServer::Reply{.body = r.target, .held = holding};
    });
    const struct {
        const char *name;
        bool keepAlive;
        bool proxied;
    } cases[] = {
        {"the server closes its connections", false, false},
        {"the server keeps them alive", true, false},
        {"through a proxy", false, true},
        {"through a proxy, kept alive", true, true},
    };
    constexpr int kAtOnce = 4;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.setKeepAlive(c.keepAlive);
        // A client of its own: no connection left from the case before.
        NetworkHttpClient fresh{
            scheduler, {.proxyFor = HttpProxy::environmentOnly(c.proxied ? throughProxy : QProcessEnvironment())}};
        const QString origin = c.proxied ? QStringLiteral("http://halyn-proxied.test") : server.url("").toString();
        const qsizetype before = server.requests().size();
        holding = true;
        std::map<int, HttpResponse> answers;
        for (int i = 0; i < kAtOnce; ++i) {
            HttpRequest request;
            request.url = QUrl(origin + QStringLiteral("/n%1").arg(i));
            fresh.send(request, [&answers, i](HttpResponse r) { answers[i] = std::move(r); });
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests().size() - before == kAtOnce; }, kWaitMs))
            << server.requests().size() - before << " of " << kAtOnce << " reached the server";
        EXPECT_TRUE(answers.empty());
        holding = false;
        server.releaseHeld();
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == size_t(kAtOnce); }, kWaitMs));
        for (const auto &[i, answer] : answers) {
            EXPECT_EQ(answer.error, HttpResponse::Error::none) << answer.errorString.toStdString();
            EXPECT_EQ(answer.body, QByteArray("/n") + QByteArray::number(i));
        }
    }
}
}
