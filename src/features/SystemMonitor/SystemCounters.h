#pragma once

#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>

// CPU time since boot, summed over all processors, in the kernel's ticks.
struct CpuTicks {
    quint64 total = 0;
    // Time spent idle or waiting for input and output.
    quint64 idle = 0;
};

struct MemoryReading {
    quint64 total = 0;
    // What programs could still get without swapping (the kernel's estimate).
    quint64 available = 0;
};

// The volume that holds "/": capacity, and what an ordinary user may still write.
struct DiskReading {
    qint64 total = 0;
    qint64 free = 0;
};

struct InterfaceBytes {
    quint64 in = 0;
    quint64 out = 0;
    friend bool operator==(const InterfaceBytes &, const InterfaceBytes &) = default;
};

// Received and sent bytes since each interface came up, by interface name.
using InterfaceCounters = std::map<QString, InterfaceBytes>;

// Where the system monitor reads the machine's counters. Every read is a quick synchronous
// look; nothing means it could not be read.
class SystemCounters {
public:
    virtual ~SystemCounters() = default;
    virtual std::optional<CpuTicks> cpu() = 0;
    virtual std::optional<MemoryReading> memory() = 0;
    virtual std::optional<DiskReading> disk() = 0;
    // Every interface but the loopback; empty when none can be read.
    virtual InterfaceCounters network() = 0;
};
