#pragma once

#include "HttpProxy.h"
#include "Scheduler.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class Clock;
class DesktopProxy;
class DesktopProxyAnswers;
class HttpTransfers;
class QObject;

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    // The whole exchange, from sending to the last byte.
    double timeoutSeconds = 30;
    // A longer answer (declared or received) fails as tooLarge; nothing more of it is read.
    // Its header block has a cap of its own, kMaxHeaderBytes, whatever this one is.
    qint64 maxBodyBytes = kDefaultMaxBodyBytes;
    // Set when the request carries a secret somewhere the client cannot tell (a key in the
    // address or the body, a header of the service's own); an Authorization,
    // Proxy-Authorization or Cookie header is known to be one.
    bool carriesSecret = false;

    static constexpr qint64 kDefaultMaxBodyBytes = 10 * 1000 * 1000;
    static constexpr qint64 kMaxHeaderBytes = 64 * 1024;
    // Redirects one exchange follows at most.
    static constexpr int kMaxRedirects = 5;

    bool hasSecret() const;
};

struct HttpResponse {
    enum class Error {
        none, // a response arrived; its status may still be 404 or 500
        timedOut, // no complete response within the request's time-out
        network, // no response: refused, unreachable, name not found, TLS failure, bad URL
        tooLarge, // the body would exceed the request's cap, or the header block kMaxHeaderBytes
        redirectRefused, // a redirect the rules below refuse; nothing was sent there
    };

    int status = 0; // 0 without a response
    HttpHeaders headers;
    QByteArray body;
    Error error = Error::network;
    QString errorString;

    // No response, for the reason given.
    static HttpResponse failed(Error error, QString text);

    bool isSuccess() const { return error == Error::none && status >= 200 && status < 300; }
    // The first header of that name (any case), else an empty array.
    QByteArray header(const QByteArray &name) const;
};

// Every request has its own time-out; the completion runs once, on the thread that sent the
// request (the main thread), never before send() returns.
// Redirects: a request with a secret follows one only within its own origin (scheme, host,
// port); any request follows at most kMaxRedirects, only to http(s), never from https to http.
class HttpClient {
public:
    using Completion = std::function<void(HttpResponse)>;
    virtual ~HttpClient() = default;

    virtual void send(const HttpRequest &request, Completion completion) = 0;
    // The same exchange as a future.
    QFuture<HttpResponse> sendAsync(const HttpRequest &request);

    // UTF-8 bytes with everything but A-Z a-z 0-9 - . _ ~ percent-encoded (upper-case hex), so
    // "+" becomes %2B and no server reads it as a space.
    static QByteArray percentEncodeQueryValue(const QString &value);
    // `base` with the query replaced by the items, names and values percent-encoded as above.
    static QUrl withQuery(const QUrl &base, const QList<std::pair<QString, QString>> &items);

    // Scheme, host and port alike, a missing port read as the scheme's own.
    static bool sameOrigin(const QUrl &a, const QUrl &b);
    // Whether `request`, now at `from`, may follow a redirect to `to` (by the rules above, less the count).
    static bool mayFollow(const HttpRequest &request, const QUrl &from, const QUrl &to);
    // The error text of a refused redirect.
    static QString redirectRefusedText();
};

// The program's client: libcurl (HTTP/1.1 and HTTP/2, connections reused, compressed answers
// decoded, TLS peers verified against the system's authorities) on a thread of its own, made on
// the first request; completions come back on the main thread. Each request goes through the
// proxy `Options::proxyFor` gives for its URL, else the desktop's (`Options::desktop`, asked on
// the main thread through DesktopProxyAnswers: a request waits for it alone, a few seconds at
// most), read within its caps as the bytes arrive. The time-out goes through the scheduler.
class NetworkHttpClient final : public HttpClient {
public:
    struct Options {
        // Each request's proxy, asked on the client's thread; none: HttpProxy::system().
        HttpProxy::Lookup proxyFor = {};
        // Names pinned to addresses tried in the order given ("name:port:[::1],127.0.0.1", as
        // curl's --resolve), so a test can put a broken address first.
        QList<QByteArray> pinnedAddresses = {};
        // A PEM file of the authorities TLS peers are checked against instead of the system's
        // bundle (/etc/ssl/certs/ca-certificates.crt), read once for the client's life.
        QString authorities = {};
        // Where a URL's proxy is asked when proxyFor leaves it to the desktop; none: libproxy.
        std::shared_ptr<DesktopProxy> desktop = nullptr;
        // Keeps the desktop's answers for a while; none: the system clock.
        const Clock *clock = nullptr;
    };

    explicit NetworkHttpClient(Scheduler &scheduler);
    NetworkHttpClient(Scheduler &scheduler, Options options);
    ~NetworkHttpClient() override;

    // The process-wide client on the Qt scheduler, made on first use (main thread).
    static NetworkHttpClient &shared();

    void send(const HttpRequest &request, Completion completion) override;

private:
    struct Exchange {
        Completion completion;
        TaskHandle timeout;
    };
    // On the main thread: the desktop's proxy of the hop of `id` at `url`.
    void askDesktopProxy(quint64 id, const QUrl &url);
    // Delivers one exchange's outcome, if it is still waiting.
    void finish(quint64 id, HttpResponse response);
    // The same from the event loop, never inside send().
    void finishLater(quint64 id, HttpResponse response);

    Scheduler &m_scheduler;
    Options m_options;
    // Where outcomes arrive on the main thread; outlives the transfers' thread.
    std::unique_ptr<QObject> m_home;
    std::unordered_map<quint64, Exchange> m_exchanges;
    quint64 m_lastId = 0;
    std::unique_ptr<DesktopProxyAnswers> m_desktopProxies;
    // Made on the first request.
    std::unique_ptr<HttpTransfers> m_transfers;
};
