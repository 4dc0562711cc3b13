#include "HttpResponseParser.h"

#include <gtest/gtest.h>

namespace {
using State = HttpResponseParser::State;

struct Parsed {
    State state;
    int status;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// Feeds `bytes` in pieces of `piece` bytes (0: at once), then the connection's close when asked.
Parsed parse(const QByteArray &bytes, qsizetype piece, bool close, qint64 maxBody = 1000, qint64 maxHeader = 200,
             bool bodyless = false)
{
    HttpResponseParser parser(maxBody, maxHeader, bodyless);
    State state = State::reading;
    const qsizetype step = piece == 0 ? std::max<qsizetype>(bytes.size(), 1) : piece;
    for (qsizetype at = 0; at < bytes.size() && state == State::reading; at += step)
        state = parser.feed(QByteArrayView(bytes).sliced(at, std::min(step, bytes.size() - at)));
    if (close)
        state = parser.closed();
    return {state, parser.status(), parser.headers(), parser.takeBody()};
}
}

TEST(HttpResponseParser, ReadsEachFramingTheSameWhateverPiecesTheBytesArriveIn)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        bool close; // the peer closes after the bytes
        State state;
        int status;
        QByteArray body;
        bool bodyless = false;
    };
    const Case cases[] = {
        {"sized", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello and more", false, State::done, 200, "hello"},
        {"bare line ends", "HTTP/1.1 200 OK\nContent-Length: 2\n\nhi", false, State::done, 200, "hi"},
        {"no reason", "HTTP/1.1 404\r\nContent-Length: 0\r\n\r\n", false, State::done, 404, ""},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;x=1\r\nhello\r\nB\r\n 0123456789\r\n0\r\nT: 1\r\n\r\n",
         false, State::done, 200, "hello 0123456789"},
        {"chunked wins over a length",
         "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: gzip, chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", false,
         State::done, 200, "ok"},
        {"to the close", "HTTP/1.0 200 OK\r\nX: y\r\n\r\nuntil the end", true, State::done, 200, "until the end"},
        {"other coding runs to the close", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\nzz", true, State::done,
         200, "zz"},
        {"interim answers dropped",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early\r\nLink: a\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: "
         "1\r\n\r\n!",
         false, State::done, 201, "!"},
        {"no body on 204", "HTTP/1.1 204 No Content\r\nContent-Length: 10\r\n\r\n", false, State::done, 204, ""},
        {"no body on 304", "HTTP/1.1 304 Not Modified\r\n\r\n", false, State::done, 304, ""},
        {"no body on HEAD", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n", false, State::done, 200, "", true},
        {"agreeing lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2, 2\r\n\r\nab", false, State::done, 200, "ab"},
        // Cut short: within the header, a sized body, a chunk.
        {"closed in the header", "HTTP/1.1 200 OK\r\nContent-Le", true, State::cutShort, 200, ""},
        {"closed in a sized body", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc", true, State::cutShort, 200, ""},
        {"closed in a chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nabc", true, State::cutShort,
         200, ""},
        {"closed before anything", "", true, State::cutShort, 0, ""},
        // Not HTTP.
        {"html", "<html>hello</html>\r\n", false, State::malformed, 0, ""},
        {"status of two digits", "HTTP/1.1 20 OK\r\n\r\n", false, State::malformed, 0, ""},
        {"status of letters", "HTTP/1.1 2x0 OK\r\n\r\n", false, State::malformed, 0, ""},
        {"HTTP/2 text", "HTTP/2 200\r\n\r\n", false, State::malformed, 0, ""},
        {"switching protocols", "HTTP/1.1 101 Switching\r\n\r\n", false, State::malformed, 101, ""},
        {"field without colon", "HTTP/1.1 200 OK\r\nnonsense\r\n\r\n", false, State::malformed, 200, ""},
        {"space in a name", "HTTP/1.1 200 OK\r\nBad Name: x\r\n\r\n", false, State::malformed, 200, ""},
        {"fold first", "HTTP/1.1 200 OK\r\n folded\r\n\r\n", false, State::malformed, 200, ""},
        {"lengths disagree", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", false,
         State::malformed, 200, ""},
        {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, State::malformed, 200, ""},
        {"chunk size not hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, State::malformed,
         200, ""},
        {"chunk size signed", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-1\r\n", false, State::malformed,
         200, ""},
        {"chunk without its end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n", false,
         State::malformed, 200, ""},
        // Past the caps (body 1000, header block 200).
        {"declared too long", "HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n", false, State::tooLarge, 200, ""},
        {"declared beyond any size", "HTTP/1.1 200 OK\r\nContent-Length: 999999999999999999\r\n\r\n", false,
         State::tooLarge, 200, ""},
        {"one chunk too long", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffff\r\n", false,
         State::tooLarge, 200, ""},
        {"chunks add up too long",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1f4\r\n" + QByteArray(500, 'a') + "\r\n1f5\r\n", false,
         State::tooLarge, 200, ""},
        {"to the close too long", "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(1001, 'a'), true, State::tooLarge, 200, ""},
        {"a long field", "HTTP/1.1 200 OK\r\nX: " + QByteArray(200, 'h') + "\r\n\r\n", false, State::tooLarge, 200, ""},
        {"endless status line", "HTTP/1.1 200 " + QByteArray(5000, 'r'), false, State::tooLarge, 0, ""},
        {"interim answers count", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(10), false, State::tooLarge, 0,
         ""},
        {"trailers count",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nT: " + QByteArray(200, 't') + "\r\n\r\n", false,
         State::tooLarge, 200, ""},
    };
    for (const Case &c : cases) {
        for (const qsizetype piece : {0, 1, 7}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            const Parsed parsed = parse(c.bytes, piece, c.close, 1000, 200, c.bodyless);
            EXPECT_EQ(parsed.state, c.state);
            if (c.state != State::malformed && c.state != State::cutShort)
                EXPECT_EQ(parsed.status, c.status);
            EXPECT_EQ(parsed.body, c.body);
        }
    }
}

TEST(HttpResponseParser, KeepsFieldsInOrderTrimmedAndFolded)
{
    const Parsed parsed = parse("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nX-Long:  one\r\n\ttwo \r\nset-cookie:b=2\r\n"
                                "Content-Length: 0\r\n\r\n",
                                3, false);
    ASSERT_EQ(parsed.state, State::done);
    const QList<std::pair<QByteArray, QByteArray>> expected = {
        {"Set-Cookie", "a=1"}, {"X-Long", "one two"}, {"set-cookie", "b=2"}, {"Content-Length", "0"}};
    EXPECT_EQ(parsed.headers, expected);
}

TEST(HttpResponseParser, AnEndlessHeaderOrChunkLineStopsAtItsCapNotAtItsEnd)
{
    // Fed a megabyte at a time with no line end in sight: the parser ends within the first
    // piece past the cap and keeps nothing of it.
    HttpResponseParser header(10'000'000, 64 * 1024);
    EXPECT_EQ(header.feed("HTTP/1.1 200 OK\r\nX-Endless: "), State::reading);
    const QByteArray megabyte(1 << 20, 'h');
    EXPECT_EQ(header.feed(megabyte), State::tooLarge);
    EXPECT_EQ(header.feed(megabyte), State::tooLarge);
    EXPECT_LE(header.headerBytes(), 64 * 1024 + megabyte.size());

    HttpResponseParser chunk(10'000'000, 64 * 1024);
    EXPECT_EQ(chunk.feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;"), State::reading);
    EXPECT_EQ(chunk.feed(QByteArray(HttpResponseParser::kMaxChunkLine + 1, 'e')), State::malformed);
}
