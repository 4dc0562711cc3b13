// The kernel's counter texts as the system monitor reads them: any bytes give nothing or a
// reading that holds together (idle never above the total, memory in whole KiB, a counter that
// prints back as the line it came from).
#include "FuzzSupport.h"
#include "ProcSystemCounters.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto ticks = ProcCounters::cpuTicks(bytes)) {
        FUZZ_CHECK(bytes.startsWith("cpu "));
        FUZZ_CHECK(ticks->idle <= ticks->total);
    }
    if (const auto memory = ProcCounters::memoryInfo(bytes)) {
        FUZZ_CHECK(memory->total % 1024 == 0 && memory->available % 1024 == 0);
        FUZZ_CHECK(bytes.contains("MemTotal:") && bytes.contains("MemAvailable:"));
    }
    const QByteArray line = bytes.left(bytes.indexOf('\n') < 0 ? bytes.size() : bytes.indexOf('\n')).trimmed();
    if (const auto counter = ProcCounters::counter(bytes))
        FUZZ_CHECK(QByteArray::number(*counter) == line || line.startsWith('0'));
    if (const auto flags = ProcCounters::interfaceFlags(bytes))
        FUZZ_CHECK(!line.isEmpty());
    return 0;
}
