#include "HttpHelperProtocol.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace HttpHelperProtocol {
namespace {
constexpr QDataStream::Version kVersion = QDataStream::Qt_6_4;
constexpr quint8 kStart = 1;
constexpr quint8 kDone = 2;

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

// Whether the reading took every byte and nothing in it was short or malformed.
bool wholeAndSound(const QDataStream &stream)
{
    return stream.status() == QDataStream::Ok && stream.atEnd();
}
}

QByteArray frame(const Start &start)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(kVersion);
    const HttpRequest &r = start.request;
    out << kStart << start.id << r.method << r.url.toEncoded();
    writeHeaders(out, r.headers);
    out << r.body << r.timeoutSeconds << r.maxBodyBytes << r.carriesSecret;
    return framed(payload);
}

QByteArray frame(const Done &done)
{
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    out.setVersion(kVersion);
    const HttpResponse &r = done.response;
    out << kDone << done.id << qint32(r.status);
    writeHeaders(out, r.headers);
    out << r.body << qint32(r.error) << r.errorString;
    return framed(payload);
}

std::optional<Start> readStart(QByteArrayView payload)
{
    const QByteArray bytes = QByteArray::fromRawData(payload.data(), payload.size());
    QDataStream in(bytes);
    in.setVersion(kVersion);
    quint8 kind = 0;
    Start start;
    QByteArray url;
    HttpRequest &r = start.request;
    in >> kind >> start.id >> r.method >> url;
    r.headers = readHeaders(in);
    in >> r.body >> r.timeoutSeconds >> r.maxBodyBytes >> r.carriesSecret;
    if (!wholeAndSound(in) || kind != kStart)
        return std::nullopt;
    r.url = QUrl::fromEncoded(url, QUrl::StrictMode);
    // NaN and the infinities fail both comparisons.
    if (!(r.timeoutSeconds > 0 && r.timeoutSeconds < 24 * 3600))
        return std::nullopt;
    return start;
}

std::optional<Done> readDone(QByteArrayView payload)
{
    const QByteArray bytes = QByteArray::fromRawData(payload.data(), payload.size());
    QDataStream in(bytes);
    in.setVersion(kVersion);
    quint8 kind = 0;
    qint32 status = 0;
    qint32 error = 0;
    Done done;
    HttpResponse &r = done.response;
    in >> kind >> done.id >> status;
    r.headers = readHeaders(in);
    in >> r.body >> error >> r.errorString;
    if (!wholeAndSound(in) || kind != kDone || status < 0 || status > 999 || error < int(HttpResponse::Error::none)
        || error > int(HttpResponse::Error::redirectRefused))
        return std::nullopt;
    r.status = status;
    r.error = HttpResponse::Error(error);
    return done;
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
