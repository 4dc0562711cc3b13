#pragma once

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
        // No response: Halyn's web helper could not carry the request (it cannot be started,
        // is of another version, or stopped); the text says which and what to do. Never the
        // network's fault, never sent by the helper itself.
        helper,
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
    // "scheme://host:port", the port given as the scheme's own when missing.
    static QString originOf(const QUrl &url);
    // Whether `request`, now at `from`, may follow a redirect to `to` (by the rules above, less the count).
    static bool mayFollow(const HttpRequest &request, const QUrl &from, const QUrl &to);
    // The error text of a refused redirect.
    static QString redirectRefusedText();
    // The error text of an exchange that outlived its time-out.
    static QString timedOutText();
};

// The exchanges a client has under way, each with its completion and its time-out: an exchange
// finishes once, its completion never inside send(), and an outcome that comes after is dropped.
class HttpExchanges {
public:
    // `ended` runs as each exchange ends, a time-out's included, just before its completion.
    explicit HttpExchanges(Scheduler &scheduler, std::function<void()> ended = {});
    ~HttpExchanges();
    HttpExchanges(const HttpExchanges &) = delete;
    HttpExchanges &operator=(const HttpExchanges &) = delete;

    // A new exchange; at its time-out it finishes as timed out, then `timedOut(id)` runs.
    quint64 add(HttpClient::Completion completion, double timeoutSeconds,
                std::function<void(quint64 id)> timedOut = {});
    // Delivers the outcome if the exchange still waits.
    void finish(quint64 id, HttpResponse response);
    // The same from this object's event loop; callable from any thread.
    void finishLater(quint64 id, HttpResponse response);
    bool waiting(quint64 id) const { return m_waiting.contains(id); }
    bool empty() const { return m_waiting.empty(); }
    std::vector<quint64> ids() const;
    // Where the client's queued work lands on its thread; lives as long as this object.
    QObject *home() const { return m_home.get(); }

private:
    struct Waiting {
        HttpClient::Completion completion;
        TaskHandle timeout;
    };
    Scheduler &m_scheduler;
    std::function<void()> m_ended;
    std::unique_ptr<QObject> m_home;
    std::unordered_map<quint64, Waiting> m_waiting;
    quint64 m_lastId = 0;
};
