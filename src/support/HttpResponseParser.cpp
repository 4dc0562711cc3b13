#include "HttpResponseParser.h"

#include <algorithm>

HttpResponseParser::HttpResponseParser(qint64 maxBodyBytes, qint64 maxHeaderBytes, bool bodyless)
    : m_maxBody(std::max<qint64>(maxBodyBytes, 0)),
      m_maxHeader(std::max<qint64>(maxHeaderBytes, 0)),
      m_bodyless(bodyless)
{}

HttpResponseParser::State HttpResponseParser::fail(State state)
{
    m_state = state;
    m_phase = Phase::finished;
    m_line.clear();
    m_body.clear();
    return state;
}

bool HttpResponseParser::isToken(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c > ' ' && c < 127 && !QByteArrayView("()<>@,;:\\\"/[]?={}").contains(c); });
}

namespace {
bool allDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
}

HttpResponseParser::State HttpResponseParser::feed(QByteArrayView bytes)
{
    while (m_state == State::reading && !bytes.isEmpty()) {
        switch (m_phase) {
        case Phase::sizedBody:
        case Phase::chunkData: {
            const qint64 take = std::min<qint64>(m_remaining, bytes.size());
            if (!takeBody(bytes.first(take)))
                return m_state;
            bytes = bytes.sliced(take);
            m_remaining -= take;
            if (m_remaining == 0) {
                if (m_phase == Phase::chunkData) {
                    m_phase = Phase::chunkEnd;
                } else {
                    m_state = State::done;
                    m_phase = Phase::finished;
                }
            }
            break;
        }
        case Phase::bodyToClose:
            if (!takeBody(bytes))
                return m_state;
            bytes = {};
            break;
        case Phase::finished:
            return m_state;
        default: {
            // A line: the status line, a field, a chunk's size or end, a trailer.
            const bool inHeader =
                m_phase == Phase::statusLine || m_phase == Phase::fields || m_phase == Phase::trailers;
            const qsizetype end = bytes.indexOf('\n');
            const qsizetype take = end < 0 ? bytes.size() : end + 1;
            if (inHeader) {
                m_headerBytes += take;
                if (m_headerBytes > m_maxHeader)
                    return fail(State::tooLarge);
            } else if (m_line.size() + take > kMaxChunkLine + 2) {
                return fail(State::malformed);
            }
            m_line.append(bytes.first(end < 0 ? take : end));
            bytes = bytes.sliced(take);
            if (end < 0)
                break;
            if (m_line.endsWith('\r'))
                m_line.chop(1);
            const QByteArray line = std::exchange(m_line, {});
            if (!takeLine(line))
                return m_state;
            break;
        }
        }
    }
    return m_state;
}

bool HttpResponseParser::takeBody(QByteArrayView bytes)
{
    if (m_body.size() + bytes.size() > m_maxBody) {
        fail(State::tooLarge);
        return false;
    }
    m_body.append(bytes);
    return true;
}

bool HttpResponseParser::takeLine(const QByteArray &line)
{
    switch (m_phase) {
    case Phase::statusLine: {
        if (line.isEmpty())
            return true; // stray line ends before a response are allowed
        // "HTTP/1.x NNN reason", the reason optional
        if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ' || !allDigits(line.mid(9, 3))
            || (line.size() > 12 && line[12] != ' ')) {
            fail(State::malformed);
            return false;
        }
        m_status = line.mid(9, 3).toInt();
        if (m_status < 100) {
            fail(State::malformed);
            return false;
        }
        m_phase = Phase::fields;
        return true;
    }
    case Phase::fields:
    case Phase::trailers: {
        if (line.isEmpty()) {
            if (m_phase == Phase::trailers) {
                m_state = State::done;
                m_phase = Phase::finished;
                return false;
            }
            return headerEnded();
        }
        if (line[0] == ' ' || line[0] == '\t') { // a folded line goes on with the last value
            if (m_phase == Phase::fields) {
                if (m_headers.isEmpty()) {
                    fail(State::malformed);
                    return false;
                }
                m_headers.last().second += ' ' + line.trimmed();
            }
            return true;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(QByteArrayView(line).first(colon))) {
            fail(State::malformed);
            return false;
        }
        if (m_phase == Phase::fields)
            m_headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        return true; // trailers are read past, not kept
    }
    case Phase::chunkSize: {
        QByteArrayView size = QByteArrayView(line);
        if (const qsizetype semicolon = size.indexOf(';'); semicolon >= 0)
            size = size.first(semicolon);
        size = size.trimmed();
        // At most 15 hex digits, so the value stays well inside qint64.
        if (size.isEmpty() || size.size() > 15 || !std::all_of(size.begin(), size.end(), isHex)) {
            fail(State::malformed);
            return false;
        }
        const qint64 length = size.toLongLong(nullptr, 16);
        if (length == 0) {
            m_phase = Phase::trailers;
            return true;
        }
        if (m_body.size() + length > m_maxBody) {
            fail(State::tooLarge);
            return false;
        }
        m_remaining = length;
        m_phase = Phase::chunkData;
        return true;
    }
    case Phase::chunkEnd:
        if (!line.isEmpty()) {
            fail(State::malformed);
            return false;
        }
        m_phase = Phase::chunkSize;
        return true;
    default:
        return true;
    }
}

bool HttpResponseParser::headerEnded()
{
    // An interim answer (100 Continue, 103 Early Hints) comes before the real one.
    if (m_status < 200) {
        if (m_status == 101) { // never asked for
            fail(State::malformed);
            return false;
        }
        m_headers.clear();
        m_status = 0;
        m_phase = Phase::statusLine;
        return true;
    }
    if (m_bodyless || m_status == 204 || m_status == 304) {
        m_state = State::done;
        m_phase = Phase::finished;
        return false;
    }
    QByteArray transferEncoding;
    QByteArray length;
    for (const auto &[name, value] : std::as_const(m_headers)) {
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            transferEncoding += (transferEncoding.isEmpty() ? "" : ",") + value;
        } else if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            // Repeated lengths must agree ("10, 10" included).
            for (const QByteArray &part : value.split(',')) {
                const QByteArray one = part.trimmed();
                if (!allDigits(one) || one.size() > 18 || (!length.isEmpty() && length != one)) {
                    fail(State::malformed);
                    return false;
                }
                length = one;
            }
        }
    }
    if (!transferEncoding.isEmpty()) {
        // Chunked when that is the last coding; any other framing runs until the connection closes.
        const QByteArray last = transferEncoding.split(',').last().trimmed().toLower();
        m_phase = last == "chunked" ? Phase::chunkSize : Phase::bodyToClose;
        return true;
    }
    if (!length.isEmpty()) {
        m_remaining = length.toLongLong();
        if (m_remaining > m_maxBody) {
            fail(State::tooLarge);
            return false;
        }
        if (m_remaining == 0) {
            m_state = State::done;
            m_phase = Phase::finished;
            return false;
        }
        m_phase = Phase::sizedBody;
        return true;
    }
    m_phase = Phase::bodyToClose;
    return true;
}

HttpResponseParser::State HttpResponseParser::closed()
{
    if (m_state != State::reading)
        return m_state;
    if (m_phase == Phase::bodyToClose) {
        m_state = State::done;
        m_phase = Phase::finished;
        return m_state;
    }
    return fail(State::cutShort);
}
