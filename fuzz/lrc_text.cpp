// LRC text from the lyrics service: any text gives lines sorted by time and numbered 0, 1, …
// in that order, with finite times inside what two-digit minutes can say, texts without line
// breaks or outer blanks, and never more lines than there are tags' opening brackets.
#include "FuzzSupport.h"
#include "LrcParser.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<LyricLine> lines = LrcParser::parse(text);
    FUZZ_CHECK(lines.size() <= text.count(u'['));
    double previous = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const LyricLine &line = lines.at(i);
        FUZZ_CHECK(line.id == i);
        FUZZ_CHECK(std::isfinite(line.time) && line.time >= previous && line.time < 99 * 60 + 100);
        previous = line.time;
        for (const QChar c : line.text)
            FUZZ_CHECK(c != u'\n' && c != u'\r' && c != QChar(0x2028) && c != QChar(0x2029));
        FUZZ_CHECK(!line.text.startsWith(u' ') && !line.text.startsWith(u'\t'));
        FUZZ_CHECK(!line.text.endsWith(u' ') && !line.text.endsWith(u'\t'));
    }
    return 0;
}
