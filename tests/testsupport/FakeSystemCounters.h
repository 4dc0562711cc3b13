#pragma once

#include "SystemCounters.h"

// Counters a test sets by hand; each read counts, and a reading of nothing fails.
class FakeSystemCounters final : public SystemCounters {
public:
    std::optional<CpuTicks> cpu() override
    {
        ++reads;
        return cpuTicks;
    }
    std::optional<MemoryReading> memory() override { return memoryReading; }
    std::optional<DiskReading> disk() override { return diskReading; }
    InterfaceCounters network() override { return interfaces; }

    std::optional<CpuTicks> cpuTicks;
    std::optional<MemoryReading> memoryReading;
    std::optional<DiskReading> diskReading;
    InterfaceCounters interfaces;
    // Passes that read the CPU.
    int reads = 0;
};
