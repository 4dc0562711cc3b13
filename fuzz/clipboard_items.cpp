// clipboard.json as found on disk: decoding never fails on a bad entry (it is skipped), every
// image name kept is a bare "<UUID>.png", every file path kept is absolute and holds no NUL
// (the file calls would stop reading it there), and what decodes writes back and reads again as the
// same items, none skipped.
#include "ClipboardItem.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto decoded = ClipboardItemCoding::decodeList(bytes);
    if (!decoded)
        return 0;
    for (const ClipboardItem &item : decoded->items) {
        FUZZ_CHECK(item.date.isValid());
        if (item.imageFile) {
            FUZZ_CHECK(ClipboardItemCoding::isImageFileName(*item.imageFile));
            FUZZ_CHECK(!item.imageFile->contains(QChar(u'\0')) && !item.imageFile->contains(u'/'));
        }
        for (const QString &path : item.filePaths.value_or(QStringList()))
            FUZZ_CHECK(path.startsWith(u'/') && !path.contains(QChar(u'\0')));
    }
    const auto again = ClipboardItemCoding::decodeList(ClipboardItemCoding::encodeList(decoded->items));
    FUZZ_CHECK(again && again->skipped == 0);
    FUZZ_CHECK(again->items == decoded->items);
    return 0;
}
