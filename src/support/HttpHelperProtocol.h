#pragma once

#include "HttpClient.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The pipe between the program and halyn-http, its web helper. Each message is a frame: a
// 4-byte big-endian length, then that many bytes of QDataStream (Qt 6.4's format). The program
// sends Start frames, the helper one Done frame for each.
namespace HttpHelperProtocol {
struct Start {
    quint64 id = 0;
    HttpRequest request;
};
struct Done {
    quint64 id = 0;
    HttpResponse response;
};

QByteArray frame(const Start &start);
QByteArray frame(const Done &done);
// A payload read back; nothing when it is not exactly one well-formed message.
std::optional<Start> readStart(QByteArrayView payload);
std::optional<Done> readDone(QByteArrayView payload);

// The largest request body the program hands the helper, and so what a Start frame may hold
// beyond its fields.
constexpr qint64 kMaxRequestBodyBytes = 32 * 1024 * 1024;
// What a frame holds beyond a request's body or an answer's body and header block: the
// address, the fields, an error text.
constexpr qint64 kFrameOverheadBytes = 1024 * 1024;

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
