#include "FakeHttpProxy.h"
#include "FakeHttpServer.h"
#include "HttpExchange.h"
#include "NetworkHttpClient.h"
#include "HttpProxy.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {
constexpr int kWaitMs = 10000; // waiting for network events on the loop, never sleeping

QProcessEnvironment environment(const QList<std::pair<QString, QString>> &variables)
{
    QProcessEnvironment out;
    for (const auto &[name, value] : variables)
        out.insert(name, value);
    return out;
}
}

TEST(HttpProxy, TheEnvironmentNamesTheProxyOfEachSchemeAndWhatGoesDirect)
{
    // Each URL's proxy; "" is straight to the server, nothing that the environment names none.
    struct Case {
        const char *name;
        QList<std::pair<QString, QString>> variables;
        QList<std::pair<const char *, std::optional<QString>>> urls;
    };
    const QString http = QStringLiteral("http://web.corp:3128");
    const QString secure = QStringLiteral("http://tls.corp:3129");
    const Case cases[] = {
        {"nothing set", {}, {{"http://example.com/", std::nullopt}, {"https://example.com/", std::nullopt}}},
        {"only no_proxy", {{"no_proxy", "example.com"}}, {{"https://example.com/", std::nullopt}}},
        {"http_proxy serves http alone",
         {{"http_proxy", http}},
         {{"http://example.com/a", http}, {"https://example.com/", ""}}},
        {"https_proxy serves https alone",
         {{"https_proxy", secure}},
         {{"https://example.com/", secure}, {"http://example.com/", ""}}},
        {"upper case",
         {{"HTTP_PROXY", http}, {"HTTPS_PROXY", secure}},
         {{"http://a.org/", http}, {"https://a.org/", secure}}},
        {"lower case before upper",
         {{"https_proxy", secure}, {"HTTPS_PROXY", http}, {"http_proxy", http}, {"HTTP_PROXY", secure}},
         {{"https://a.org/", secure}, {"http://a.org/", http}}},
        {"an empty value is unset", {{"https_proxy", ""}, {"HTTPS_PROXY", secure}}, {{"https://a.org/", secure}}},
        {"no scheme is an http proxy", {{"https_proxy", "corp:8080"}}, {{"https://a.org/", "http://corp:8080"}}},
        {"all_proxy for a scheme without its own",
         {{"ALL_PROXY", "socks5h://s.corp:1080"}, {"http_proxy", http}},
         {{"https://a.org/", "socks5h://s.corp:1080"}, {"http://a.org/", http}}},
        {"credentials stay in the proxy's URL",
         {{"https_proxy", "http://me:s3cret@tls.corp:3129"}},
         {{"https://a.org/", "http://me:s3cret@tls.corp:3129"}}},
        {"no_proxy: a name covers the names under it",
         {{"https_proxy", secure}, {"no_proxy", "example.com"}},
         {{"https://example.com/", ""},
          {"https://api.example.com/", ""},
          {"https://notexample.com/", secure},
          {"https://example.com.evil.org/", secure}}},
        {"NO_PROXY: a leading dot or star, any case, spaces",
         {{"HTTPS_PROXY", secure}, {"NO_PROXY", " other.org , .Example.COM,*.intra "}},
         {{"https://x.example.com/", ""},
          {"https://example.com/", ""},
          {"https://a.intra/", ""},
          {"https://a.org/", secure}}},
        {"no_proxy *",
         {{"http_proxy", http}, {"https_proxy", secure}, {"no_proxy", "*"}},
         {{"http://a.org/", ""}, {"https://b.org/", ""}}},
        {"no_proxy: addresses and ranges",
         {{"http_proxy", http}, {"no_proxy", "10.0.0.0/8,192.168.1.5,[fd00::1],fe80::/10"}},
         {{"http://10.1.2.3/", ""},
          {"http://192.168.1.5/", ""},
          {"http://192.168.1.6/", http},
          {"http://[fd00::1]/", ""},
          {"http://[fe80::2]/", ""},
          {"http://[fd00::2]/", http}}},
        {"loopback never goes through a proxy",
         {{"http_proxy", http}, {"https_proxy", secure}},
         {{"http://127.0.0.1:8080/", ""},
          {"http://127.1.2.3/", ""},
          {"https://localhost/", ""},
          {"http://api.localhost/", ""},
          {"http://[::1]/", ""}}},
    };
    for (const Case &c : cases) {
        for (const auto &[url, expected] : c.urls) {
            SCOPED_TRACE(std::string(c.name) + ": " + url);
            EXPECT_EQ(HttpProxy::fromEnvironment(environment(c.variables), QUrl(QString::fromLatin1(url))), expected);
        }
    }
}

namespace {
// A self-signed identity for halyn-proxied.test, a name no resolver knows, made for these tests only.
constexpr char kProxiedCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBsDCCAVagAwIBAgIUJcDt0z7pKN5ozeIgOxoo6okpQEUwCgYIKoZIzj0EAwIw
HTEbMBkGA1UEAwwSaGFseW4tcHJveGllZC50ZXN0MCAXDTI2MTIxNjE2MTYzN1oY
DzIxMjYxMTIyMTYxNjM3WjAdMRswGQYDVQQDDBJoYWx5bi1wcm94aWVkLnRlc3Qw
WTATBgcqhkjOPQIBBggqhkjOPQMBBwNCAAS6dfLnwiKVznQpvOXft9oCL0GMBjNt
//0zuL1Fe7HARz++aqzXXc5qr1zhK37nWImnxZdcdITtsLRsbfMLg4YFo3IwcDAd
BgNVHQ4EFgQUVrGqhLafRDZmVYVCLNMSwyc+UrgwHwYDVR0jBBgwFoAUVrGqhLaf
RDZmVYVCLNMSwyc+UrgwHQYDVR0RBBYwFIISaGFseW4tcHJveGllZC50ZXN0MA8G
A1UdEwEB/wQFMAMBAf8wCgYIKoZIzj0EAwIDSAAwRQIgNc8OQcjdH1Aw/pPvwgcv
jMI3EMZhadPwdPuqgC6SzOUCIQDNxqJge1oJ8gmq9cXAcNzyKaLxTFWWNiDvxE5B
2tolEQ==
-----END CERTIFICATE-----
)";
constexpr char kProxiedKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgQFcw1bkuLmmbVWAY
MKuh4iehT7XbbXXXwFrkZv7C06ihRANCAAS6dfLnwiKVznQpvOXft9oCL0GMBjNt
//0zuL1Fe7HARz++aqzXXc5qr1zhK37nWImnxZdcdITtsLRsbfMLg4YF
-----END PRIVATE KEY-----
)";

// A company's network on loopback: the servers, the proxy between them and this computer's
// trust in the servers' certificate.
class HttpThroughProxy : public ::testing::Test {
protected:
    ManualScheduler scheduler;
    FakeHttpServer plain;
    QSslServer tls;
    QList<QByteArray> tlsReceived;
    FakeHttpProxy proxy;
    QTemporaryDir folder;
    // The servers' certificate, the one authority the clients trust.
    QString authorities = folder.filePath(QStringLiteral("authorities.pem"));

    void SetUp() override
    {
        ASSERT_TRUE(plain.start());
        plain.setHandler([](const FakeHttpServer::Request &r) {
            return FakeHttpServer::Reply{.body = "plain " + r.method + ' ' + r.target + ' ' + r.body};
        });
        const QSslCertificate certificate{QByteArray(kProxiedCertificate)};
        QSslConfiguration serving = QSslConfiguration::defaultConfiguration();
        serving.setLocalCertificate(certificate);
        serving.setPrivateKey(QSslKey(QByteArray(kProxiedKey), QSsl::Ec));
        tls.setSslConfiguration(serving);
        ASSERT_TRUE(tls.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&tls, &QTcpServer::pendingConnectionAvailable, &tls, [this] {
            while (QTcpSocket *socket = tls.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QIODevice::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    tlsReceived.append(*buffer);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecure");
                    socket->disconnectFromHost();
                });
            }
        });
        ASSERT_TRUE(proxy.start());
        proxy.forwardPlainTo(plain.port());
        proxy.tunnelTo(tls.serverPort());
        QFile trusted(authorities);
        ASSERT_TRUE(trusted.open(QIODevice::WriteOnly));
        trusted.write(certificate.toPem());
    }

    HttpResponse exchange(NetworkHttpClient &client, const HttpRequest &request)
    {
        return exchangeOnce(client, request, kWaitMs);
    }
};
}

TEST_F(HttpThroughProxy, PlainHttpGoesInAbsoluteFormAndHttpsThroughConnectTo443Only)
{
    // The servers' name resolves nowhere: only the proxy reaches them.
    const QProcessEnvironment variables = environment(
        {{"http_proxy", proxy.url()}, {"HTTPS_PROXY", proxy.url().replace("http://", "http://me:s3cret@")}});
    NetworkHttpClient client{scheduler,
                             {.proxyFor = HttpProxy::environmentOnly(variables), .authorities = authorities}};
    struct Case {
        QByteArray method;
        const char *url;
        QByteArray body;
        HttpResponse::Error error;
        QByteArray answer;
        QByteArray proxySaw; // method and target; empty: the proxy saw nothing
    };
    const Case cases[] = {
        {"GET",
         "http://halyn-proxied.test/feed?x=1",
         {},
         HttpResponse::Error::none,
         "plain GET /feed?x=1 ",
         "GET http://halyn-proxied.test/feed?x=1"},
        {"POST", "http://halyn-proxied.test:8080/v1", "{}", HttpResponse::Error::none, "plain POST /v1 {}",
         "POST http://halyn-proxied.test:8080/v1"},
        {"GET",
         "https://halyn-proxied.test/secure",
         {},
         HttpResponse::Error::none,
         "secure",
         "CONNECT halyn-proxied.test:443"},
        // As Squid's shipped rule has it: no tunnel to another port.
        {"GET",
         "https://halyn-proxied.test:8443/x",
         {},
         HttpResponse::Error::network,
         {},
         "CONNECT halyn-proxied.test:8443"},
        // Loopback goes direct whatever the environment says.
        {"GET", "", {}, HttpResponse::Error::none, "plain GET /direct ", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        const qsizetype seenBefore = proxy.seen().size();
        HttpRequest request;
        request.method = c.method;
        request.url = *c.url ? QUrl(QString::fromLatin1(c.url)) : plain.url("/direct");
        request.body = c.body;
        const HttpResponse response = exchange(client, request);
        EXPECT_EQ(response.error, c.error) << response.errorString.toStdString();
        EXPECT_EQ(response.body, c.answer);
        if (c.proxySaw.isEmpty()) {
            EXPECT_EQ(proxy.seen().size(), seenBefore);
            continue;
        }
        ASSERT_EQ(proxy.seen().size(), seenBefore + 1);
        const FakeHttpProxy::Seen &seen = proxy.seen().last();
        EXPECT_EQ(seen.method + ' ' + seen.target, c.proxySaw);
        // The proxy's credentials go to the proxy of https alone.
        EXPECT_EQ(seen.proxyAuthorization,
                  seen.method == "CONNECT" ? QByteArray("Basic " + QByteArray("me:s3cret").toBase64()) : QByteArray());
        if (c.error != HttpResponse::Error::none) {
            EXPECT_EQ(response.errorString, "The proxy refused to reach the server (HTTP 403).");
        }
    }
    ASSERT_EQ(tlsReceived.size(), 1);
    EXPECT_TRUE(tlsReceived[0].startsWith("GET /secure HTTP/1.1\r\n"));
    EXPECT_FALSE(tlsReceived[0].contains("s3cret")) << "the server never sees the proxy's credentials";
    EXPECT_FALSE(tlsReceived[0].contains(QByteArray("me:s3cret").toBase64()));
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(HttpThroughProxy, WithTheDirectPathClosedOnlyTheProxyReachesTheServer)
{
    // The name is pinned to an address where nothing listens: straight out, nothing answers.
    const QList<QByteArray> pins = {"halyn-proxied.test:80:127.0.0.77", "halyn-proxied.test:443:127.0.0.77"};
    NetworkHttpClient direct{scheduler, {.proxyFor = HttpProxy::environmentOnly({}), .pinnedAddresses = pins}};
    NetworkHttpClient proxied{scheduler,
                              {.proxyFor = HttpProxy::environmentOnly(
                                   environment({{"HTTP_PROXY", proxy.url()}, {"https_proxy", proxy.url()}})),
                               .pinnedAddresses = pins,
                               .authorities = authorities}};
    for (const char *url : {"http://halyn-proxied.test/a", "https://halyn-proxied.test/b"}) {
        SCOPED_TRACE(url);
        HttpRequest request;
        request.url = QUrl(QString::fromLatin1(url));
        const HttpResponse closed = exchange(direct, request);
        EXPECT_EQ(closed.error, HttpResponse::Error::network);
        EXPECT_EQ(closed.errorString, "The server could not be reached.");
        const HttpResponse through = exchange(proxied, request);
        EXPECT_EQ(through.error, HttpResponse::Error::none) << through.errorString.toStdString();
        EXPECT_EQ(through.status, 200);
    }
    EXPECT_EQ(proxy.seen().size(), 2);
}

TEST_F(HttpThroughProxy, AProxysOwnRefusalSaysItIsTheProxys)
{
    NetworkHttpClient client{scheduler,
                             {.proxyFor = HttpProxy::environmentOnly(
                                  environment({{"http_proxy", proxy.url()}, {"https_proxy", proxy.url()}})),
                              .authorities = authorities}};
    const QByteArray page = "<!DOCTYPE html><html><body>Access denied</body></html>";
    const QByteArray length = "Content-Length: " + QByteArray::number(page.size()) + "\r\n";
    struct Case {
        const char *name;
        const char *url;
        QByteArray proxyAnswer; // none: the proxy forwards, the server answers 403
        HttpResponse::Error error;
        int status;
        const char *text;
    };
    const Case cases[] = {
        {"credentials wanted, plain http", "http://halyn-proxied.test/v1",
         "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"corp\"\r\n" + length + "\r\n"
             + page,
         HttpResponse::Error::network, 0, "The proxy wants a user name and password (give them in its address)."},
        {"credentials wanted, https", "https://halyn-proxied.test/v1",
         "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"corp\"\r\n" + length + "\r\n"
             + page,
         HttpResponse::Error::network, 0, "The proxy wants a user name and password (give them in its address)."},
        {"refused by Squid's rules, plain http", "http://halyn-proxied.test/v1",
         "HTTP/1.1 403 Forbidden\r\nX-Squid-Error: ERR_ACCESS_DENIED 0\r\n" + length + "\r\n" + page,
         HttpResponse::Error::network, 0, "The proxy refused to reach the server (HTTP 403)."},
        {"refused with a Proxy-Status, plain http", "http://halyn-proxied.test/v1",
         "HTTP/1.1 403 Forbidden\r\nProxy-Status: corp-proxy; error=http_request_denied\r\n" + length + "\r\n" + page,
         HttpResponse::Error::network, 0, "The proxy refused to reach the server (HTTP 403)."},
        {"refused, https", "https://halyn-proxied.test/v1",
         "HTTP/1.1 403 Forbidden\r\nX-Squid-Error: ERR_ACCESS_DENIED 0\r\n" + length + "\r\n" + page,
         HttpResponse::Error::network, 0, "The proxy refused to reach the server (HTTP 403)."},
        {"the server's own 403 through the proxy",
         "http://halyn-proxied.test/v1",
         {},
         HttpResponse::Error::none,
         403,
         ""},
    };
    plain.setHandler(
        [](const FakeHttpServer::Request &) { return FakeHttpServer::Reply{.status = 403, .body = "no"}; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        proxy.answerEveryRequestWith(c.proxyAnswer);
        HttpRequest request;
        request.url = QUrl(QString::fromLatin1(c.url));
        const HttpResponse response = exchange(client, request);
        EXPECT_EQ(response.error, c.error);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.errorString, QString::fromUtf8(c.text));
    }
    EXPECT_TRUE(tlsReceived.isEmpty());
}
