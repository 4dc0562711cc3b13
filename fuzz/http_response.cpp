// Answers from any HTTP server: the same bytes give the same response however they are cut on
// arrival, and nothing kept ever passes the caps.
#include "FuzzSupport.h"
#include "HttpResponseParser.h"

namespace {
constexpr qint64 kMaxBody = 4096;
constexpr qint64 kMaxHeader = 1024;

struct Outcome {
    HttpResponseParser::State state;
    int status;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Compares all four fields, so header order and the exact bytes of names and values count too.
    bool operator==(const Outcome &) const = default;
};

// Runs one new parser over the pieces in order, so outcomes of different cuts share no state and
// can be compared.
Outcome read(const QList<QByteArrayView> &pieces, bool bodyless, bool close)
{
    HttpResponseParser parser(kMaxBody, kMaxHeader, bodyless);
    for (const QByteArrayView piece : pieces) {
        parser.feed(piece);
        qint64 kept = 0;
        for (const auto &[name, value] : parser.headers())
            kept += name.size() + value.size();
        // Checked after each piece, so an overrun is caught even if a later piece would make the
        // parser drop its headers.
        FUZZ_CHECK(kept <= kMaxHeader);
    }
    if (close)
        parser.closed();
    // Braces evaluate left to right: state, status and headers are read before the body is taken
    // out.
    Outcome outcome{parser.state(), parser.status(), parser.headers(), parser.takeBody()};
    FUZZ_CHECK(outcome.body.size() <= kMaxBody);
    // A failed response keeps nothing of its body.
    FUZZ_CHECK(outcome.state == HttpResponseParser::State::done || outcome.state == HttpResponseParser::State::reading
               || outcome.body.isEmpty());
    FUZZ_CHECK(outcome.state != HttpResponseParser::State::done || (outcome.status >= 200 && outcome.status <= 999));
    return outcome;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const bool bodyless = data[0] & 1;
    const bool close = data[0] & 2;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 3, qsizetype(size - 3));
    // The modulus is one more than the size, so either piece may be empty and an empty stream
    // never divides by zero: bytes 1 and 4 make 260, which cuts 100 bytes at 260 % 101 = 58.
    const qsizetype cut = ((qsizetype(data[1]) << 8) | data[2]) % (bytes.size() + 1);

    const Outcome whole = read({bytes}, bodyless, close);
    FUZZ_CHECK(read({bytes.first(cut), bytes.sliced(cut)}, bodyless, close) == whole);
    if (bytes.size() <= 512) {
        QList<QByteArrayView> single;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            single.append(bytes.sliced(i, 1));
        FUZZ_CHECK(read(single, bodyless, close) == whole);
    }
    return 0;
}
