#pragma once

#include "HttpClient.h"

#include <QByteArray>
#include <QByteArrayView>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <unordered_map>

// The pipe between the program and halyn-http, its web helper. Each message is a frame: a
// 4-byte big-endian length, then that many bytes of QDataStream (Qt 6.4's format). Each end
// first says its Hello; then the program sends Start frames, the helper one Done frame for each
// and a Proxy frame whenever the desktop tells it a proxy.
namespace HttpHelperProtocol {
// Raised whenever a frame changes: a program and a helper of other versions part at the Hello.
constexpr quint32 kVersion = 2;

// The desktop's proxy for an origin ("https://host:443") and how much longer it holds. The
// helper's look-ups outlive it this way: the program keeps them and hands each back with a
// request for that origin. The proxy may carry credentials: it is never logged.
struct ProxyAnswer {
    QString origin;
    QString proxy; // as libcurl takes it; "" straight to the server
    double keptSeconds = 0;
};
struct Start {
    quint64 id = 0;
    HttpRequest request;
    QList<ProxyAnswer> proxies = {};
};
struct Done {
    quint64 id = 0;
    HttpResponse response;
};

// A Hello's form never changes, whatever the version: "halyn-http" and the version.
QByteArray hello(quint32 version = kVersion);
std::optional<quint32> readHello(QByteArrayView payload);

QByteArray frame(const Start &start);
QByteArray frame(const Done &done);
QByteArray frame(const ProxyAnswer &answer);
// A payload read back; nothing when it is not exactly one well-formed message.
std::optional<Start> readStart(QByteArrayView payload);
std::optional<Done> readDone(QByteArrayView payload);
std::optional<ProxyAnswer> readProxyAnswer(QByteArrayView payload);
// Whether a payload from the helper is a Proxy frame rather than a Done (either may still be out of form).
bool isProxyAnswer(QByteArrayView payload);

// What the helper's reader takes of a request: a time-out within (0, 24 h), a Start frame within
// kMaxStartFrameBytes. The program refuses anything else before it is sent, since the helper
// parts with a stream that breaks them.
constexpr double kMaxTimeoutSeconds = 24 * 3600;
bool acceptableTimeout(double seconds);
// How long a proxy answer may be kept at most.
constexpr double kMaxProxyKeptSeconds = 3600;

// The largest request body the program hands the helper, and so what a Start frame may hold
// beyond its fields.
constexpr qint64 kMaxRequestBodyBytes = 32 * 1024 * 1024;
// What a frame holds beyond a request's body or an answer's body and header block: the
// address, the fields, an error text.
constexpr qint64 kFrameOverheadBytes = 1024 * 1024;
constexpr qint64 kMaxStartFrameBytes = kMaxRequestBodyBytes + kFrameOverheadBytes;

// The desktop's proxy answers by origin, each good until its time on a monotonic clock; the
// soonest to end goes first past kMaxKept.
class KeptProxies {
public:
    static constexpr int kMaxKept = 64;
    struct Answer {
        QString proxy;
        double until = 0;
    };

    void keep(const QString &origin, const QString &proxy, double until, double now);
    // The answer kept for `origin` while it holds at `now`.
    std::optional<Answer> find(const QString &origin, double now) const;
    // The origins answered, never the proxies (they may carry credentials).
    QStringList origins(double now) const;

private:
    std::unordered_map<QString, Answer> m_kept;
};

// Cuts a byte stream into frames' payloads. A frame announced longer than the cap fails the
// stream for good: nothing after it can be told apart.
class Frames {
public:
    explicit Frames(qint64 maxFrameBytes) : m_max(maxFrameBytes) {}

    void setMaxFrameBytes(qint64 maxFrameBytes) { m_max = maxFrameBytes; }
    void append(QByteArrayView bytes);
    // The next whole frame's payload; nothing when none is complete yet, or the stream failed.
    std::optional<QByteArray> next();
    bool failed() const { return m_failed; }
    // Bytes received and not yet taken as a frame.
    qint64 pending() const { return m_buffer.size() - m_offset; }

private:
    QByteArray m_buffer;
    qint64 m_offset = 0;
    qint64 m_max;
    bool m_failed = false;
};
}
