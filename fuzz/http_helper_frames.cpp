// The web helper's pipe, read by the program (Hello, Done and Proxy frames) and by the helper
// (Hello and Start frames): any bytes, cut anywhere, give whole frames within the cap or a
// failed stream, and a payload read as a Hello, an answer or a proxy writes back to the very
// same bytes; a request read carries a time-out the program could have sent.
#include "FuzzSupport.h"
#include "HttpHelperProtocol.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the cap, the second how the stream is cut.
    const qint64 cap = qint64(data[0]) * 64;
    const qsizetype piece = qsizetype(data[1]) + 1;
    const QByteArrayView stream(reinterpret_cast<const char *>(data) + 2, qsizetype(size) - 2);
    HttpHelperProtocol::Frames frames(cap);
    qsizetype taken = 0;
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        frames.append(stream.sliced(at, std::min(piece, stream.size() - at)));
        while (const std::optional<QByteArray> payload = frames.next()) {
            FUZZ_CHECK(payload->size() <= cap);
            taken += 4 + payload->size();
            if (const auto done = HttpHelperProtocol::readDone(*payload)) {
                FUZZ_CHECK(done->response.status >= 0 && done->response.status <= 999);
                FUZZ_CHECK(HttpHelperProtocol::frame(*done).mid(4) == *payload);
            }
            if (const auto start = HttpHelperProtocol::readStart(*payload)) {
                FUZZ_CHECK(HttpHelperProtocol::acceptableTimeout(start->request.timeoutSeconds));
                FUZZ_CHECK(std::isfinite(start->request.timeoutSeconds) && start->request.timeoutSeconds > 0);
                for (const HttpHelperProtocol::ProxyAnswer &answer : start->proxies)
                    FUZZ_CHECK(answer.keptSeconds > 0
                               && answer.keptSeconds <= HttpHelperProtocol::kMaxProxyKeptSeconds);
            }
            if (const auto version = HttpHelperProtocol::readHello(*payload))
                FUZZ_CHECK(HttpHelperProtocol::hello(*version).mid(4) == *payload);
            if (const auto answer = HttpHelperProtocol::readProxyAnswer(*payload)) {
                FUZZ_CHECK(HttpHelperProtocol::isProxyAnswer(*payload));
                FUZZ_CHECK(std::isfinite(answer->keptSeconds) && !answer->origin.isEmpty());
                FUZZ_CHECK(HttpHelperProtocol::frame(*answer).mid(4) == *payload);
            }
        }
        FUZZ_CHECK(frames.failed() || taken + frames.pending() == std::min(at + piece, stream.size()));
    }
    return 0;
}
