// The "dashboardLayouts.v1" preference as found in defaults.json: a value that is no object
// gives nothing, a bad member is left out with the reason told, and what decodes writes back
// compact and reads again as the same profiles, each a list without repeats.
#include "DashboardLayoutStore.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString problem;
    const auto layouts = DashboardLayoutStore::decode(bytes, &problem);
    if (!layouts) {
        FUZZ_CHECK(!problem.isEmpty());
        return 0;
    }
    for (const auto &list : *layouts) {
        for (qsizetype i = 0; i < list.size(); ++i)
            FUZZ_CHECK(list.indexOf(list.at(i)) == i);
    }
    const QByteArray written = DashboardLayoutStore::encode(*layouts);
    FUZZ_CHECK(!written.contains('\n'));
    QString again;
    const auto reread = DashboardLayoutStore::decode(written, &again);
    FUZZ_CHECK(reread && *reread == *layouts && again.isEmpty());
    return 0;
}
