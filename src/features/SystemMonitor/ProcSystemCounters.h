#pragma once

#include "SystemCounters.h"

#include <QByteArrayView>

// The pure readings of the kernel's texts, apart from the files so they can be fuzzed.
namespace ProcCounters {
// The first "cpu " line of /proc/stat: total = user + nice + system + idle + iowait + irq +
// softirq + steal (guest time is already inside user and nice), idle = idle + iowait. Fields
// an older kernel lacks count as 0; fewer than four, or a number that does not read, is nothing.
std::optional<CpuTicks> cpuTicks(QByteArrayView stat);
// MemTotal and MemAvailable of /proc/meminfo, in bytes; nothing without both.
std::optional<MemoryReading> memoryInfo(QByteArrayView meminfo);
// A decimal counter file of /sys (a line of digits); nothing for anything else.
std::optional<quint64> counter(QByteArrayView text);
// An interface's flags file ("0x1003"); nothing when it does not read.
std::optional<quint32> interfaceFlags(QByteArrayView text);
}

// The counters of a Linux machine: /proc/stat, /proc/meminfo, statvfs of the volume and
// /sys/class/net/*/statistics. The roots are parameters so tests read a fixture tree.
class ProcSystemCounters final : public SystemCounters {
public:
    struct Roots {
        QString proc = QStringLiteral("/proc");
        QString sys = QStringLiteral("/sys");
        QString volume = QStringLiteral("/");
    };

    // The machine's own /proc, /sys and "/".
    ProcSystemCounters();
    explicit ProcSystemCounters(Roots roots) : m_roots(std::move(roots)) {}

    std::optional<CpuTicks> cpu() override;
    std::optional<MemoryReading> memory() override;
    std::optional<DiskReading> disk() override;
    InterfaceCounters network() override;

    // The most of a file that is read: the first line of /proc/stat, all of the rest.
    static constexpr qsizetype statCap = 4096;
    static constexpr qsizetype meminfoCap = 16384;
    static constexpr qsizetype counterCap = 64;

private:
    Roots m_roots;
};
