// A note's text: parsing always ends, and what is shown is the note with marks taken out and
// never anything added (the shown characters are a subsequence of the text), in runs that are
// not empty and differ from their neighbours.
#include "FuzzSupport.h"
#include "InlineMarkdown.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<InlineMarkdown::Run> runs = InlineMarkdown::parse(text);
    FUZZ_CHECK(!runs.isEmpty());
    QString shown;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        FUZZ_CHECK(!runs[i].text.isEmpty());
        if (i > 0)
            FUZZ_CHECK(runs[i].styles != runs[i - 1].styles || runs[i].link != runs[i - 1].link);
        shown += runs[i].text;
    }
    if (text.isEmpty()) {
        FUZZ_CHECK(shown == QStringLiteral(" "));
        return 0;
    }
    qsizetype at = 0;
    for (const QChar c : shown) {
        while (at < text.size() && text.at(at) != c)
            ++at;
        FUZZ_CHECK(at < text.size());
        ++at;
    }
    return 0;
}
