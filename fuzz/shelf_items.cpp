// shelf.json as found on disk: decoding never fails on a bad entry (it is skipped, and every
// entry is either kept or counted as skipped), what decodes writes back and reads again as the
// same items, and no path read from the file is taken as the shelf's own unless it lies inside
// its drops folder without a "." or ".." on the way (the shelf deletes what it owns).
#include "FuzzSupport.h"
#include "ShelfFiles.h"
#include "ShelfItem.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto decoded = ShelfItemCoding::decodeList(bytes);
    if (!decoded)
        return 0;
    FUZZ_CHECK(decoded->items.size() + decoded->skipped == QJsonDocument::fromJson(bytes).array().size());
    // Never a real folder: ownership is decided from the path alone.
    const QString drops = QStringLiteral("/nonexistent-halyn-fuzz/ShelfDrops");
    for (const ShelfItem &item : decoded->items) {
        FUZZ_CHECK(item.addedAt.isValid());
        if (ShelfFiles::isOwned(item.path, drops)) {
            FUZZ_CHECK(QDir::cleanPath(item.path).startsWith(drops + u'/'));
            for (const QString &part : item.path.split(u'/'))
                FUZZ_CHECK(part != u"." && part != u"..");
        }
    }
    const auto again = ShelfItemCoding::decodeList(ShelfItemCoding::encodeList(decoded->items));
    FUZZ_CHECK(again && again->skipped == 0);
    FUZZ_CHECK(again->items == decoded->items);
    return 0;
}
