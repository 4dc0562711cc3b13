// A picture's first bytes, as a cover, a pasted image or a file on the shelf brings them: the
// format named is one we decode, and a name once given by a head holds whatever follows it.
#include "FuzzSupport.h"
#include "ImageDecoding.h"

#include <QByteArray>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray format = ImageDecoding::formatOf(input);
    static const QByteArrayList known = {"png", "jpeg", "gif", "bmp", "webp", "xpm"};
    FUZZ_CHECK(format.isEmpty() || known.contains(format));
    if (!format.isEmpty()) {
        QByteArray longer = input.toByteArray();
        longer.append("\0\xff trailing bytes", 17);
        FUZZ_CHECK(ImageDecoding::formatOf(longer) == format);
    }
    return 0;
}
