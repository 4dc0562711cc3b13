// usage.json as found on disk: a file decodes whole or not at all, every figure within its
// bounds, what decodes writes back and reads again as the same store, and pruning keeps only
// days from the cut-off and names in use.
#include "FuzzSupport.h"
#include "UsageStore.h"

#include <QSet>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto store = UsageStore::decode(bytes);
    if (!store)
        return 0;
    const auto again = UsageStore::decode(UsageStore::encode(*store));
    FUZZ_CHECK(again && *again == *store);
    for (const auto &apps : store->seconds)
        for (const double seconds : apps)
            FUZZ_CHECK(seconds >= 0 && seconds <= UsageStore::longestDay);
    for (const qint64 count : store->switches)
        FUZZ_CHECK(count >= 0 && count <= UsageStore::mostSwitches);

    UsageStore pruned = *store;
    const QString cutOff = QStringLiteral("2026-01-01");
    pruned.keepDaysFrom(cutOff);
    QSet<QString> used;
    for (auto day = pruned.seconds.begin(); day != pruned.seconds.end(); ++day) {
        FUZZ_CHECK(day.key() >= cutOff);
        for (auto app = day->begin(); app != day->end(); ++app)
            used.insert(app.key());
    }
    for (auto day = pruned.switches.begin(); day != pruned.switches.end(); ++day)
        FUZZ_CHECK(day.key() >= cutOff);
    for (auto name = pruned.names.begin(); name != pruned.names.end(); ++name)
        FUZZ_CHECK(used.contains(name.key()));
    return 0;
}
