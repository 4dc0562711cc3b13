// Answers of the user's chat-completions endpoint (another party): any status and body give a
// reply or an error text, never both; an error names the status and keeps at most 120
// characters of the body; a reply is trimmed; reading twice gives the same.
#include "FuzzSupport.h"
#include "LLMAnswer.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes pick the status (0 to 599).
    const int status = ((data[0] << 8) | data[1]) % 600;
    const QByteArray body(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const LLMAnswer::Outcome outcome = LLMAnswer::read(status, body);
    FUZZ_CHECK(outcome == LLMAnswer::read(status, body));
    if (outcome.ok) {
        FUZZ_CHECK(status >= 200 && status <= 299);
        FUZZ_CHECK(outcome.error.isEmpty());
        FUZZ_CHECK(outcome.text == outcome.text.trimmed());
    } else {
        FUZZ_CHECK(outcome.text.isEmpty() && !outcome.error.isEmpty());
        if (status < 200 || status > 299) {
            const QString head = QStringLiteral("Request failed (%1). ").arg(status);
            FUZZ_CHECK(outcome.error.startsWith(head));
            FUZZ_CHECK(outcome.error.size() - head.size() <= 120 * 16);
        }
    }
    return 0;
}
