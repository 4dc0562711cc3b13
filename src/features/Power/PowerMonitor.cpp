#include "PowerMonitor.h"

#include "KeepAwakeLock.h"
#include "UPowerClient.h"

PowerMonitor::PowerMonitor(UPowerClient &upower, KeepAwakeLock &keepAwake, QObject *parent)
    : QObject(parent), m_upower(upower), m_keepAwake(keepAwake)
{
    connect(&m_keepAwake, &KeepAwakeLock::idChanged, this, &PowerMonitor::changed);
}

PowerMonitor::~PowerMonitor()
{
    stop();
}

std::uint32_t PowerMonitor::keepAwakeAssertion() const
{
    return m_keepAwake.id();
}

void PowerMonitor::start()
{
    if (m_started)
        return;
    m_started = true;
    m_subscription = connect(&m_upower, &UPowerClient::changed, this, &PowerMonitor::refresh);
    m_upower.start();
    refresh();
}

void PowerMonitor::stop()
{
    m_started = false;
    disconnect(m_subscription);
}

void PowerMonitor::wake()
{
    if (!m_started)
        return;
    // Signals may have been missed while asleep: load again (its answers refresh) and read now.
    m_upower.reload();
    refresh();
}

void PowerMonitor::flush()
{
    setKeepAwake(false);
    stop();
}

void PowerMonitor::setKeepAwake(bool on)
{
    m_keepAwakeWanted = on;
    m_keepAwake.setWanted(on);
}

void PowerMonitor::refresh()
{
    const PowerSupplyState s = m_upower.state();
    bool any = false;
    auto assign = [&any](auto &field, const auto &value) {
        if (field != value) {
            field = value;
            any = true;
        }
    };
    assign(m_batteryPercent, s.percent);
    std::optional<PowerEvent> event;
    if (s.hasBattery) {
        assign(m_isCharging, s.charging);
        assign(m_onACPower, s.onAC);
        // A change seen while the percent is unknown is absorbed: there is nothing to show.
        if (m_lastPlugState && *m_lastPlugState != s.onAC && s.percent)
            event = PowerEvent{*s.percent, s.onAC};
        m_lastPlugState = s.onAC;
    }
    const bool reduce = m_batteryPercent && (!m_onACPower || m_upower.lowPowerMode());
    assign(m_shouldReduceAnimations, reduce);
    if (any)
        Q_EMIT changed();
    if (event)
        Q_EMIT powerEvent(*event);
}
