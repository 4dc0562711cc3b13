// A battery folder under /sys/class/power_supply: whatever its files hold, the reading's
// capacities are positive when present, its cycle count is never negative, its percent is a
// finite number, and a trailing newline (as the kernel writes) changes nothing.
#include "FuzzSupport.h"
#include "SysfsBattery.h"

#include <cmath>

namespace {
const char *const names[] = {"energy_full", "energy_full_design", "energy_now",  "charge_full", "charge_full_design",
                             "charge_now",  "capacity",           "cycle_count", "status"};
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte: whether Mains is online and which files exist; the rest, split at NUL,
    // the files' contents in the order above.
    const quint8 mask = data[0];
    const QList<QByteArray> values =
        QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)).split('\0');
    QMap<QString, QByteArray> files;
    QMap<QString, QByteArray> withNewlines;
    for (qsizetype i = 0; i < values.size() && i < qsizetype(std::size(names)); ++i) {
        if (i < 7 && !(mask & (1 << i)))
            continue;
        files.insert(QString::fromLatin1(names[i]), values.at(i));
        withNewlines.insert(QString::fromLatin1(names[i]), values.at(i) + '\n');
    }
    const bool mains = mask & 0x80;
    const auto reading = SysfsBattery::parse(files, mains);
    FUZZ_CHECK(reading.has_value());
    for (const auto &v : {reading->energyFull, reading->energyFullDesign})
        if (v)
            FUZZ_CHECK(*v > 0 && std::isfinite(*v));
    if (reading->cycles)
        FUZZ_CHECK(*reading->cycles >= 0);
    if (reading->percentage)
        FUZZ_CHECK(std::isfinite(*reading->percentage));
    FUZZ_CHECK(!(reading->charging && reading->full));
    if (mains)
        FUZZ_CHECK(reading->external);
    FUZZ_CHECK(SysfsBattery::parse(withNewlines, mains) == reading);
    return 0;
}
