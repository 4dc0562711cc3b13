// _NET_WM_ICON as another program sets it: the walk stays inside the values, every size it finds
// is within bounds, and the picture chosen fits the side asked for.
#include "FuzzSupport.h"
#include "WindowIcon.h"

#include <QList>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int side = 1 + data[0] % 64;
    QList<quint32> words(qsizetype((size - 1) / 4));
    if (!words.isEmpty())
        std::memcpy(words.data(), data + 1, size_t(words.size()) * 4);
    qsizetype used = 0;
    for (const QSize &each : WindowIcon::sizes(words.constData(), words.size())) {
        FUZZ_CHECK(each.width() > 0 && each.height() > 0);
        FUZZ_CHECK(quint32(each.width()) <= WindowIcon::largestSide
                   && quint32(each.height()) <= WindowIcon::largestSide);
        used += 2 + qsizetype(each.width()) * each.height();
    }
    FUZZ_CHECK(used <= words.size());
    const QImage image = WindowIcon::pick(words.constData(), words.size(), side);
    FUZZ_CHECK(image.isNull() == (used == 0));
    if (!image.isNull())
        FUZZ_CHECK(image.width() <= side && image.height() <= side);
    return 0;
}
