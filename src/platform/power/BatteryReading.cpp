/*
 * Turns a UPower property map into a BatteryReading and lets a second reading of the same battery
 * supply the health figures and cycle count it lacks.
 */
#include "BatteryReading.h"

#include "UPowerClient.h"

BatteryReading BatteryReading::fromUPower(const QVariantMap &device, bool external)
{
    BatteryReading r;
    // Zero or less reads as absent, so a design energy of 0 never reaches knowsHealth() as a known
    // figure.
    const auto positive = [&](const char *name) -> std::optional<double> {
        const auto v = UPower::number(device, QString::fromLatin1(name));
        return v && *v > 0 ? v : std::nullopt;
    };
    r.energyFull = positive("EnergyFull");
    r.energyFullDesign = positive("EnergyFullDesign");
    r.capacity = positive("Capacity");
    r.percentage = UPower::number(device, QStringLiteral("Percentage"));
    // UPower says -1 when it does not know.
    r.cycles = UPower::integer(device, QStringLiteral("ChargeCycles"));
    if (r.cycles && *r.cycles < 0)
        r.cycles.reset();
    const auto state = UPower::integer(device, QStringLiteral("State"));
    r.charging = state == UPower::charging;
    r.full = state == UPower::fullyCharged;
    r.external = external;
    r.secondsToFull = UPower::integer(device, QStringLiteral("TimeToFull")).value_or(0);
    r.secondsToEmpty = UPower::integer(device, QStringLiteral("TimeToEmpty")).value_or(0);
    return r;
}

bool BatteryReading::knowsHealth() const
{
    return (energyFull && energyFullDesign) || capacity;
}

void BatteryReading::fillGapsFrom(const BatteryReading &other)
{
    // All three are replaced together: a reading with energyFull 40 but no design energy and no
    // capacity drops the 40, since it could not be paired with a design figure in another unit.
    if (!knowsHealth()) {
        energyFull = other.energyFull;
        energyFullDesign = other.energyFullDesign;
        capacity = other.capacity;
    }
    if (!cycles)
        cycles = other.cycles;
}
