#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <utility>

// One HTTP/1.x response read as its bytes arrive. The header block (status line, fields, a
// chunked body's trailers) and the body each have a cap checked on every byte fed, so a huge
// or endless answer costs no more memory than its cap however it is framed.
class HttpResponseParser {
public:
    enum class State {
        reading, // wants more bytes
        done, // a whole response; later bytes are not looked at
        tooLarge, // the header block or the body passed its cap (a declared length included)
        malformed, // not an HTTP/1.x response
        cutShort, // the connection closed before the response was whole
    };

    // `bodyless`: the answer to a HEAD request, which has none whatever its fields say.
    HttpResponseParser(qint64 maxBodyBytes, qint64 maxHeaderBytes, bool bodyless = false);

    State feed(QByteArrayView bytes);
    // The peer closed the connection: ends a body that runs until then.
    State closed();

    State state() const { return m_state; }
    int status() const { return m_status; }
    // As received, in order, names as sent, values trimmed; those of interim (1xx) answers dropped.
    const QList<std::pair<QByteArray, QByteArray>> &headers() const { return m_headers; }
    QByteArray takeBody() { return std::exchange(m_body, {}); }
    // Header block bytes read so far.
    qint64 headerBytes() const { return m_headerBytes; }

    // Whether `name` is an HTTP token (a field name or method): visible ASCII, no separator.
    static bool isToken(QByteArrayView name);

    // Longest chunk-size line (extensions included).
    static constexpr qsizetype kMaxChunkLine = 4096;

private:
    enum class Phase { statusLine, fields, sizedBody, bodyToClose, chunkSize, chunkData, chunkEnd, trailers, finished };

    // One whole line of the current phase, without its line end.
    bool takeLine(const QByteArray &line);
    bool headerEnded();
    bool takeBody(QByteArrayView bytes);
    State fail(State state);

    qint64 m_maxBody;
    qint64 m_maxHeader;
    bool m_bodyless;
    State m_state = State::reading;
    Phase m_phase = Phase::statusLine;
    QByteArray m_line; // the line being read
    qint64 m_headerBytes = 0;
    qint64 m_remaining = 0; // of a sized body or the current chunk
    int m_status = 0;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
};
