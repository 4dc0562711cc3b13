// What other parties hand the translation module: the web endpoint's answer and the mode list
// Apertium prints. Parsing never fails loudly; a text comes only from a well-formed answer and
// is never empty; a listed mode is a trimmed mode name, listed once; a resolved mode is one of
// the listed ones.
#include "ApertiumModes.h"
#include "CloudAnswer.h"
#include "FuzzSupport.h"

#include <QSet>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const CloudAnswer::Parsed parsed = CloudAnswer::parse(bytes);
    FUZZ_CHECK(parsed == CloudAnswer::parse(bytes));
    if (parsed.kind == CloudAnswer::Parsed::Kind::Text)
        FUZZ_CHECK(!parsed.text.isEmpty() && parsed.jsonError.isEmpty());
    else
        FUZZ_CHECK(parsed.text.isEmpty());
    FUZZ_CHECK((parsed.kind == CloudAnswer::Parsed::Kind::NotJson) != parsed.jsonError.isEmpty());

    const QStringList modes = ApertiumModes::parseList(QString::fromUtf8(bytes));
    FUZZ_CHECK(QSet<QString>(modes.begin(), modes.end()).size() == modes.size());
    for (const QString &mode : modes)
        FUZZ_CHECK(!mode.isEmpty() && mode == mode.trimmed() && mode.contains(u'-'));
    for (const auto &[source, target] : {std::pair{"en", "es"}, {"es", "en"}, {"hr", "en"}, {"ca", "it"}})
        if (const auto mode = ApertiumModes::modeFor(QString::fromLatin1(source), QString::fromLatin1(target), modes))
            FUZZ_CHECK(modes.contains(*mode));
    return 0;
}
