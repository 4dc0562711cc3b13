// The "worldClocks" preference as found in defaults.json: a value decodes whole or not at all,
// and what decodes writes back (compact, "/" escaped) and reads again as the same list.
#include "FuzzSupport.h"
#include "WorldClockStore.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString why;
    const auto entries = WorldClockStore::decode(bytes, &why);
    if (!entries) {
        FUZZ_CHECK(!why.isEmpty());
        return 0;
    }
    const QByteArray written = WorldClockStore::encode(*entries);
    FUZZ_CHECK(!written.contains('\n'));
    const auto again = WorldClockStore::decode(written);
    FUZZ_CHECK(again && *again == *entries);
    for (const WorldClockEntry &entry : *entries)
        WorldClockZone{entry.timeZoneID}.city();
    return 0;
}
