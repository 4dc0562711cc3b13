/*
 * Turns the power monitor's readings into the values the battery strip binds to. The getters ask
 * battery() again at each read, so nothing is cached here and batteryChanged only tells the
 * bindings to read once more. Without a monitor, or without a known percent, the group is empty.
 */
#include "BatteryGlance.h"

BatteryGlance::BatteryGlance(QObject *parent) : QObject(parent) {}

BatteryGlance::BatteryGlance(PowerMonitor *power, QObject *parent) : QObject(parent)
{
    setPower(power);
}

void BatteryGlance::setPower(PowerMonitor *power)
{
    if (power == m_power)
        return;
    // The old monitor's notices stop before the pointer moves on. On the first call the connection
    // is still empty and this does nothing.
    disconnect(m_connection);
    m_power = power;
    if (power)
        m_connection = connect(power, &PowerMonitor::changed, this, &BatteryGlance::batteryChanged);
    Q_EMIT powerChanged();
    Q_EMIT batteryChanged();
}

void BatteryGlance::takeFeatures(FeatureRegistry &features)
{
    setPower(features.get<PowerMonitor>());
}

std::optional<BatteryGlance::BatteryGroup> BatteryGlance::battery() const
{
    if (!m_power)
        return std::nullopt;
    return batteryGroup(m_power->batteryPercent(), m_power->isCharging(), m_power->onACPower());
}

QString BatteryGlance::batteryText() const
{
    const auto group = battery();
    return group ? tr("%1%").arg(group->percent) : QString();
}

DeviceChargeState BatteryGlance::macChargeState(int percent, bool charging, bool onACPower)
{
    if (charging)
        return DeviceChargeState::charging;
    // On AC but not charging, 100 is full, while 99 or 80 stays unknown.
    if (onACPower && percent > 99)
        return DeviceChargeState::full;
    if (onACPower)
        return DeviceChargeState::unknown;
    return DeviceChargeState::discharging;
}

std::optional<BatteryGlance::BatteryGroup> BatteryGlance::batteryGroup(std::optional<int> percent, bool charging,
                                                                       bool onACPower)
{
    if (!percent)
        return std::nullopt;
    // Example: 20 percent on AC and not charging gives the plug, low (the limit itself counts) and
    // an unknown charge.
    return BatteryGroup{*percent, charging || onACPower, *percent <= lowBattery,
                        macChargeState(*percent, charging, onACPower)};
}
