/*
 * Holds the mirror of devices and profile and derives the battery and supply state from it.
 * Subclasses write through the protected setters, which compare first and emit changed() only for
 * a real difference. Properties are read through number(), integer() and boolean(), which unwrap a
 * value, check its type and give none for a mismatch, so state() and internalBattery() choose
 * their own default for a missing flag.
 */
#include "UPowerClient.h"

#include <QDBusArgument>
#include <QMetaType>

#include <algorithm>
#include <cmath>

namespace {
QVariant plain(const QVariant &value)
{
    // Values read from an a{sv} may still be wrapped.
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return value.value<QDBusVariant>().variant();
    return value;
}

// Bool and text do not count: QVariant would convert true to 1 or the text 12 to a number, and a
// property of the wrong type would pass as a figure.
bool isInteger(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}
}

std::optional<double> UPower::number(const QVariantMap &properties, const QString &name)
{
    const QVariant v = plain(properties.value(name));
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float || isInteger(v)) {
        const double d = v.toDouble();
        // NaN and infinity read as absent, which keeps them out of the clamp and the cast to int
        // in state().
        if (std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

std::optional<qint64> UPower::integer(const QVariantMap &properties, const QString &name)
{
    const QVariant v = plain(properties.value(name));
    // A floating value is not truncated: 4.0 reads as absent, not as fullyCharged.
    if (isInteger(v))
        return v.toLongLong();
    return std::nullopt;
}

std::optional<bool> UPower::boolean(const QVariantMap &properties, const QString &name)
{
    const QVariant v = plain(properties.value(name));
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    return std::nullopt;
}

std::optional<QVariantMap> UPowerClient::internalBattery() const
{
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it) {
        if (it.key() == UPower::displayDevicePath)
            continue;
        // A missing PowerSupply rules the battery out, as it may belong to a peripheral, while a
        // missing IsPresent does not. The map is ordered by object path, so of two matching
        // batteries the one with the lower path is returned.
        if (UPower::integer(*it, QStringLiteral("Type")) == UPower::battery
            && UPower::boolean(*it, QStringLiteral("PowerSupply")).value_or(false)
            && UPower::boolean(*it, QStringLiteral("IsPresent")).value_or(true))
            return *it;
    }
    return std::nullopt;
}

PowerSupplyState UPowerClient::state() const
{
    PowerSupplyState s;
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it)
        if (UPower::integer(*it, QStringLiteral("Type")) == UPower::linePower
            && UPower::boolean(*it, QStringLiteral("Online")).value_or(false))
            s.onAC = true;
    // The charge the desktop shows is the display device's (all batteries together) when it
    // stands for a present battery; else the one battery's.
    std::optional<QVariantMap> battery;
    const auto display = m_devices.constFind(UPower::displayDevicePath);
    // Here a missing IsPresent counts as not present, unlike in internalBattery(), and the choice
    // falls to the machine's own battery.
    if (display != m_devices.cend() && UPower::boolean(*display, QStringLiteral("IsPresent")).value_or(false)
        && UPower::integer(*display, QStringLiteral("Type")) == UPower::battery)
        battery = *display;
    else
        battery = internalBattery();
    if (!battery)
        return s;
    // Set even when Percentage is missing, so percent can be none while hasBattery is true. A
    // Percentage of 54.5 gives 55, and 100.4 gives 100.
    s.hasBattery = true;
    // Within 0-100 before it becomes an int (number() gives only finite figures).
    if (const auto p = UPower::number(*battery, QStringLiteral("Percentage")))
        s.percent = int(std::round(std::clamp(*p, 0.0, 100.0)));
    s.charging = UPower::integer(*battery, QStringLiteral("State")) == UPower::charging;
    return s;
}

void UPowerClient::replaceDevices(Devices devices)
{
    if (devices == m_devices)
        return;
    m_devices = std::move(devices);
    Q_EMIT changed();
}

// Replaces the whole property map, so a property missing from the new one is gone; changeDevice()
// is the one that merges.
void UPowerClient::setDevice(const QString &path, const QVariantMap &properties)
{
    const auto it = m_devices.constFind(path);
    if (it != m_devices.cend() && *it == properties)
        return;
    m_devices.insert(path, properties);
    Q_EMIT changed();
}

void UPowerClient::removeDevice(const QString &path)
{
    if (m_devices.remove(path) > 0)
        Q_EMIT changed();
}

void UPowerClient::changeDevice(const QString &path, const QVariantMap &changedValues, const QStringList &invalidated)
{
    // A change for an unknown path is dropped: a few changed values alone could make a device
    // without its Type.
    const auto it = m_devices.find(path);
    if (it == m_devices.end())
        return;
    bool any = false;
    for (auto c = changedValues.cbegin(); c != changedValues.cend(); ++c) {
        const QVariant value = plain(c.value());
        if (it->value(c.key()) != value) {
            it->insert(c.key(), value);
            any = true;
        }
    }
    // remove() stands before the || so that it runs for each name; the other way round, an earlier
    // change would short-circuit it and leave invalidated values behind.
    for (const QString &name : invalidated)
        any = it->remove(name) > 0 || any;
    if (any)
        Q_EMIT changed();
}

// lowPowerMode() follows from this value, so setting none also turns it off.
void UPowerClient::setActiveProfile(const std::optional<QString> &profile)
{
    if (profile == m_profile)
        return;
    m_profile = profile;
    Q_EMIT changed();
}
