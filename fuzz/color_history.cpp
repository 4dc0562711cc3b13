// The colour history's file as found on disk: it decodes whole or not at all, every colour's
// texts are made without fault whatever its components, and what decodes writes back and reads
// again as the same colours.
#include "ColorHistoryCoding.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto history = ColorHistoryCoding::decode(bytes);
    if (!history)
        return 0;
    for (const SampledColor &color : *history) {
        FUZZ_CHECK(color.hex().size() == 7);
        FUZZ_CHECK(color.rgb().startsWith(QLatin1String("rgb(")));
        const QString hsl = color.hsl();
        FUZZ_CHECK(hsl == QStringLiteral("\u2014") || hsl.startsWith(QLatin1String("hsl(")));
        FUZZ_CHECK(color.color().isValid());
    }
    const auto again = ColorHistoryCoding::decode(ColorHistoryCoding::encode(*history));
    FUZZ_CHECK(again && *again == *history);
    return 0;
}
