#include "HttpHelperProtocol.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <utility>

namespace HttpHelperProtocol {
namespace {
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_4;
constexpr quint8 kStart = 1;
constexpr quint8 kDone = 2;
constexpr quint8 kProxy = 3;
constexpr char kHelloMark[] = "halyn-http";
constexpr qsizetype kHelloMarkSize = sizeof kHelloMark - 1;

QByteArray framed(const QByteArray &payload)
{
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(payload.size()), out.data());
    return out + payload;
}

// Header lists are written by hand: Qt reserves a list's announced count before reading it.
void writeHeaders(QDataStream &out, const HttpHeaders &headers)
{
    out << quint32(headers.size());
    for (const auto &[name, value] : headers)
        out << name << value;
}

HttpHeaders readHeaders(QDataStream &in)
{
    quint32 count = 0;
    in >> count;
    HttpHeaders headers;
    // Each field takes at least its two lengths.
    if (in.status() != QDataStream::Ok || count > quint64(in.device()->bytesAvailable()) / 8) {
        in.setStatus(QDataStream::ReadCorruptData);
        return headers;
    }
    headers.reserve(count);
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QByteArray name, value;
        in >> name >> value;
        headers.append({std::move(name), std::move(value)});
    }
    return headers;
}

void writeProxy(QDataStream &out, const ProxyAnswer &answer)
{
    out << answer.origin << answer.proxy << answer.keptSeconds;
}

bool readProxy(QDataStream &in, ProxyAnswer &answer)
{
    in >> answer.origin >> answer.proxy >> answer.keptSeconds;
    // NaN fails both comparisons.
    return in.status() == QDataStream::Ok && !answer.origin.isEmpty() && answer.keptSeconds > 0
           && answer.keptSeconds <= kMaxProxyKeptSeconds;
}

// Whether the reading took every byte and nothing in it was short or malformed.
bool wholeAndSound(const QDataStream &stream)
{
    return stream.status() == QDataStream::Ok && stream.atEnd();
}
}

// A payload's one message of `kind`, read by `read` past the kind: nothing when the kind
// differs, `read` refuses it, or the bytes are short, malformed or more.
template <typename Read>
auto readMessage(QByteArrayView payload, quint8 kind, Read read) -> decltype(read(std::declval<QDataStream &>()))
{
    const QByteArray bytes = QByteArray::fromRawData(payload.data(), payload.size());
    QDataStream in(bytes);
    in.setVersion(kStreamVersion);
    quint8 found = 0;
    in >> found;
    if (found != kind)
        return std::nullopt;
    auto message = read(in);
    if (!message || !wholeAndSound(in))
        return std::nullopt;
    return message;
}

QByteArray hello(quint32 version)
{
    QByteArray payload(kHelloMark, kHelloMarkSize);
    payload.resize(kHelloMarkSize + 4);
    qToBigEndian<quint32>(version, payload.data() + kHelloMarkSize);
    return framed(payload);
}

std::optional<quint32> readHello(QByteArrayView payload)
{
    if (payload.size() != kHelloMarkSize + 4 || !payload.startsWith(QByteArrayView(kHelloMark, kHelloMarkSize)))
        return std::nullopt;
    return qFromBigEndian<quint32>(payload.data() + kHelloMarkSize);
}

bool acceptableTimeout(double seconds)
{
    // NaN and the infinities fail both comparisons.
    return seconds > 0 && seconds < kMaxTimeoutSeconds;
}

QByteArray frame(const Start &start)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    const HttpRequest &r = start.request;
    out << kStart << start.id << r.method << r.url.toEncoded();
    writeHeaders(out, r.headers);
    out << r.body << r.timeoutSeconds << r.maxBodyBytes << r.carriesSecret;
    out << quint32(start.proxies.size());
    for (const ProxyAnswer &answer : start.proxies)
        writeProxy(out, answer);
    return framed(payload);
}

QByteArray frame(const Done &done)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    const HttpResponse &r = done.response;
    out << kDone << done.id << qint32(r.status);
    writeHeaders(out, r.headers);
    out << r.body << qint32(r.error) << r.errorString;
    return framed(payload);
}

std::optional<Start> readStart(QByteArrayView payload)
{
    return readMessage(payload, kStart, [](QDataStream &in) -> std::optional<Start> {
        Start start;
        QByteArray url;
        HttpRequest &r = start.request;
        in >> start.id >> r.method >> url;
        r.headers = readHeaders(in);
        in >> r.body >> r.timeoutSeconds >> r.maxBodyBytes >> r.carriesSecret;
        quint32 proxies = 0;
        in >> proxies;
        // Each answer takes at least its two lengths and its time.
        if (in.status() != QDataStream::Ok || proxies > quint64(in.device()->bytesAvailable()) / 16)
            return std::nullopt;
        for (quint32 i = 0; i < proxies; ++i) {
            ProxyAnswer answer;
            if (!readProxy(in, answer))
                return std::nullopt;
            start.proxies.append(std::move(answer));
        }
        if (!acceptableTimeout(r.timeoutSeconds))
            return std::nullopt;
        r.url = QUrl::fromEncoded(url, QUrl::StrictMode);
        return start;
    });
}

std::optional<Done> readDone(QByteArrayView payload)
{
    return readMessage(payload, kDone, [](QDataStream &in) -> std::optional<Done> {
        qint32 status = 0;
        qint32 error = 0;
        Done done;
        HttpResponse &r = done.response;
        in >> done.id >> status;
        r.headers = readHeaders(in);
        in >> r.body >> error >> r.errorString;
        // `helper` is this program's own word for a helper that failed, never the helper's.
        if (status < 0 || status > 999 || error < int(HttpResponse::Error::none)
            || error > int(HttpResponse::Error::redirectRefused))
            return std::nullopt;
        r.status = status;
        r.error = HttpResponse::Error(error);
        return done;
    });
}

QByteArray frame(const ProxyAnswer &answer)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << kProxy;
    writeProxy(out, answer);
    return framed(payload);
}

bool isProxyAnswer(QByteArrayView payload)
{
    return !payload.isEmpty() && quint8(payload.front()) == kProxy;
}

std::optional<ProxyAnswer> readProxyAnswer(QByteArrayView payload)
{
    return readMessage(payload, kProxy, [](QDataStream &in) -> std::optional<ProxyAnswer> {
        ProxyAnswer answer;
        return readProxy(in, answer) ? std::optional(std::move(answer)) : std::nullopt;
    });
}

void KeptProxies::keep(const QString &origin, const QString &proxy, double until, double now)
{
    std::erase_if(m_kept, [now](const auto &entry) { return entry.second.until <= now; });
    m_kept.erase(origin);
    while (int(m_kept.size()) >= kMaxKept) {
        m_kept.erase(std::min_element(m_kept.begin(), m_kept.end(),
                                      [](const auto &a, const auto &b) { return a.second.until < b.second.until; }));
    }
    m_kept[origin] = {proxy, until};
}

std::optional<KeptProxies::Answer> KeptProxies::find(const QString &origin, double now) const
{
    const auto found = m_kept.find(origin);
    if (found == m_kept.end() || found->second.until <= now)
        return std::nullopt;
    return found->second;
}

QStringList KeptProxies::origins(double now) const
{
    QStringList origins;
    for (const auto &[origin, answer] : m_kept)
        if (answer.until > now)
            origins.append(origin);
    origins.sort();
    return origins;
}

void Frames::append(QByteArrayView bytes)
{
    if (m_failed)
        return;
    // What was taken goes once it is most of the buffer, so a long stream is copied about twice.
    if (m_offset > 0 && m_offset * 2 >= m_buffer.size()) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    m_buffer.append(bytes);
}

std::optional<QByteArray> Frames::next()
{
    if (m_failed || pending() < 4)
        return std::nullopt;
    const qint64 length = qFromBigEndian<quint32>(m_buffer.constData() + m_offset);
    if (length > m_max) {
        m_failed = true;
        m_buffer.clear();
        m_offset = 0;
        return std::nullopt;
    }
    if (pending() < 4 + length)
        return std::nullopt;
    QByteArray payload = m_buffer.mid(m_offset + 4, length);
    m_offset += 4 + length;
    if (m_offset == m_buffer.size()) {
        m_buffer.clear();
        m_offset = 0;
    }
    return payload;
}
}
