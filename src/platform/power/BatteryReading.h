#pragma once

#include <QVariantMap>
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

    // A UPower battery device's properties; `external` is whether AC is online.
    static BatteryReading fromUPower(const QVariantMap &device, bool external);
    // Takes the health figures and the cycle count this reading lacks from `other`, a reading of
    // the same battery from another source (the kernel's where UPower left them out). The two
    // energies only come as a pair: the sources count in different units.
    void fillGapsFrom(const BatteryReading &other);
    bool knowsHealth() const;
};
