/*
 * Turns a raw battery reading into the record the screen shows, and derives that record's texts,
 * colour and ring. read() checks the figures separately, so a missing or out-of-range one leaves
 * its field, and what derives from it, at the default.
 */
#include "BatteryHealth.h"

#include "DS.h"
#include "UPowerClient.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const QString dash = QStringLiteral("—");

// One translation context serves both BatteryInfo's methods and read().
QString tr(const char *text)
{
    return QCoreApplication::translate("BatteryHealth", text);
}
}

QString BatteryInfo::healthText() const
{
    return healthPercent ? QString::number(*healthPercent) + u'%' : dash;
}

QString BatteryInfo::cycleText() const
{
    return cycleCount ? QString::number(*cycleCount) : dash;
}

QString BatteryInfo::timeTitle() const
{
    return charging ? tr("Time to full") : tr("Time remaining");
}

QColor BatteryInfo::statusColor() const
{
    if (!healthPercent)
        return DS::textSecondary();
    // 80 is green, 79 orange. read() splits the condition at the same limit, so change both
    // together.
    return *healthPercent > 79 ? DS::batteryGreen() : DS::warningOrange();
}

double BatteryInfo::ringFraction() const
{
    // Health can exceed 100: 52 of a designed 50 reads "104%", but the ring stops at 1.0.
    return healthPercent ? std::clamp(*healthPercent, 0, 100) / 100.0 : 0.0;
}

int BatteryHealth::chargePercent(qint64 current, qint64 maxCapacity)
{
    // This branch also keeps a zero or negative maximum away from the division below.
    if (maxCapacity <= 100)
        return int(std::clamp<qint64>(current, 0, 100));
    const double p = std::round(double(current) / double(maxCapacity) * 100.0);
    return int(std::clamp(p, 0.0, 100.0));
}

std::optional<QString> BatteryHealth::timeLabel(qint64 minutes)
{
    if (minutes < 1 || minutes > 65534)
        return std::nullopt;
    if (minutes >= 60)
        return QStringLiteral("%1h %2m").arg(minutes / 60).arg(minutes % 60);
    return QStringLiteral("%1m").arg(minutes);
}

BatteryInfo BatteryHealth::read(const std::optional<BatteryReading> &reading)
{
    BatteryInfo info;
    if (!reading)
        return info;
    const BatteryReading &r = *reading;
    info.hasBattery = true;
    // 45 of a designed 54 gives 83. `capacity` is tried only when this pair is unusable, not when
    // its result is too large.
    if (r.energyFull && r.energyFullDesign && *r.energyFullDesign > 0 && *r.energyFull >= 0) {
        const double health = std::round(*r.energyFull / *r.energyFullDesign * 100.0);
        // Keeps infinity and values too large for int out of the cast.
        if (health < 1e6)
            info.healthPercent = int(health);
    } else if (r.capacity && *r.capacity > 0 && *r.capacity < 1e6) {
        info.healthPercent = int(std::round(*r.capacity));
    }
    // 0 is kept as a real count; negative ones stay unknown.
    if (r.cycles && *r.cycles >= 0 && *r.cycles <= std::numeric_limits<int>::max())
        info.cycleCount = int(*r.cycles);
    if (r.percentage) {
        // Narrowed first so that a huge value still converts to an integer; chargePercent() does
        // the final clamp: 250 becomes 101, then 100.
        const double p = std::clamp(*r.percentage, -1.0, 101.0);
        info.chargePercent = chargePercent(qint64(std::round(p)), 100);
    }
    if (info.healthPercent)
        info.condition = *info.healthPercent > 79 ? tr("Normal") : tr("Service recommended");
    // Charging wins over the other flags; a full battery without external power still reads "On
    // battery".
    info.charging = r.charging;
    if (r.charging)
        info.chargingState = tr("Charging");
    else if (r.external && r.full)
        info.chargingState = tr("Charged");
    else if (r.external)
        info.chargingState = tr("Plugged in");
    else
        info.chargingState = tr("On battery");
    const qint64 seconds = r.charging ? r.secondsToFull : r.secondsToEmpty;
    // 5430 s is 90.5 minutes, rounded to 91: "1h 31m". Below 30 s it rounds to 0, for which
    // timeLabel() gives none.
    if (seconds > 0 && seconds < 65535LL * 60)
        info.timeRemaining = timeLabel(qint64(std::llround(double(seconds) / 60.0)));
    return info;
}

BatteryReading BatteryHealth::fromUPower(const QVariantMap &device, bool external)
{
    return BatteryReading::fromUPower(device, external);
}
