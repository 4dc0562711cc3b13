#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <functional>
#include <utility>

// A tiny HTTP/1.1 server on a loopback address (127.0.0.1 unless told another of 127/8, never
// another interface) for tests: one request per connection (or, kept alive, one after another),
// answered by a handler. A reply
// marked `hang` is never sent, for time-outs; one marked `held` waits for releaseHeld(), for an
// answer that must come after something else happened.
class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QByteArray target; // as on the wire: path and query, escapes untouched
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray &name) const;
    };
    struct Reply {
        int status = 200;
        QList<std::pair<QByteArray, QByteArray>> headers = {};
        QByteArray body = {};
        // Sent as it stands before the headers above (a huge or endless header block).
        QByteArray rawHeaders = {};
        bool hang = false;
        bool held = false;
        // No Content-Length: the body ends when the connection closes.
        bool withoutLength = false;
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit FakeHttpServer(QObject *parent = nullptr);

    // Listens on a free port (or `port`) of a loopback address; false when it cannot (or
    // `address` is not loopback).
    bool start(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost), quint16 port = 0);
    quint16 port() const;
    // http://<address>:<port><pathAndQuery>
    QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;
    // A redirect to `location` with that status (301, 302, 303, 307, 308).
    static Reply redirect(int status, const QUrl &location);

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Answers leave the connection open for the next request rather than closing it.
    void setKeepAlive(bool keep) { m_keepAlive = keep; }
    const QList<Request> &requests() const { return m_requests; }
    // Sends every held reply whose client still listens.
    void releaseHeld();

Q_SIGNALS:
    void requestReceived();

private:
    void onConnection();

    QTcpServer m_server;
    Handler m_handler;
    QList<Request> m_requests;
    QList<std::function<void()>> m_held;
    bool m_keepAlive = false;
};

// Where a redirect may lead a request away from its origin: the same path on another host
// (127.0.0.2) and on another port of 127.0.0.1, both answering with one handler.
class RedirectTargets {
public:
    static constexpr int statuses[] = {301, 302, 307, 308};

    explicit RedirectTargets(FakeHttpServer::Handler handler = {});
    // Another host, then another port.
    QList<QUrl> elsewhere(const QString &pathAndQuery) const;
    // Requests that reached either.
    qsizetype reached() const { return m_otherHost.requests().size() + m_otherPort.requests().size(); }

private:
    FakeHttpServer m_otherHost;
    FakeHttpServer m_otherPort;
};
