#pragma once

#include <QtGlobal>

#include <optional>

// What a battery reports, from UPower or from sysfs, before it is turned into what the screen
// shows. Energies in any one unit (Wh, or µAh when only charges are known); all optional.
struct BatteryReading {
    std::optional<double> energyFull;
    std::optional<double> energyFullDesign;
    // UPower's own health figure, used when the energies are missing.
    std::optional<double> capacity;
    std::optional<double> percentage;
    std::optional<qint64> cycles;
    bool charging = false;
    bool full = false;
    bool external = false;
    qint64 secondsToFull = 0;
    qint64 secondsToEmpty = 0;
    friend bool operator==(const BatteryReading &, const BatteryReading &) = default;
};
