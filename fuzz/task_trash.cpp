// The tasks' trash as found in defaults.json: a value decodes whole or not at all, within the
// trash's limits, and what decodes writes back and reads again as the same records.
#include "FuzzSupport.h"
#include "TaskTrash.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString why;
    const auto trash = TaskTrash::decode(bytes, &why);
    if (!trash) {
        FUZZ_CHECK(!why.isEmpty());
        return 0;
    }
    FUZZ_CHECK(trash->size() <= TaskTrash::countLimit);
    qsizetype text = 0;
    for (const TrashedTask &t : *trash) {
        FUZZ_CHECK(t.kept.content.size() <= TaskTrash::itemLimit);
        text += t.kept.content.size();
    }
    FUZZ_CHECK(text <= TaskTrash::textLimit);
    const QByteArray written = TaskTrash::encode(*trash);
    FUZZ_CHECK(!written.contains('\n'));
    const auto again = TaskTrash::decode(written);
    FUZZ_CHECK(again && *again == *trash);
    return 0;
}
