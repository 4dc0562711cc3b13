// Hexadecimal text pasted by the user: the bytes are exactly the pairs of ASCII digits it
// holds, and writing them back as hex reads as the same bytes.
#include "Format.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    qsizetype ascii = 0, fullWidth = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'))
            ++ascii;
        else if ((u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF26) || (u >= 0xFF41 && u <= 0xFF46))
            ++fullWidth;
    }
    const auto bytes = hexData(text);
    if (ascii + fullWidth < 2) {
        FUZZ_CHECK(!bytes);
        return 0;
    }
    if (fullWidth == 0)
        FUZZ_CHECK(bytes && bytes->size() == ascii / 2);
    if (bytes) {
        FUZZ_CHECK(bytes->size() == (ascii + fullWidth) / 2);
        const auto again = hexData(QString::fromLatin1(bytes->toHex()));
        FUZZ_CHECK(bytes->isEmpty() ? !again : again == bytes);
    }
    return 0;
}
