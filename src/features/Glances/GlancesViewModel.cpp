#include "GlancesViewModel.h"

#include "design/FrameTicker.h"
#include "GlancesToggles.h"
#include "PowerMonitor.h"
#include "SystemMonitor.h"
#include "WeatherService.h"

#include <algorithm>
#include <cmath>
#include <limits>

GlancesViewModel::GlancesViewModel(QObject *parent) : QObject(parent), m_scheduler(FrameTicker::defaultScheduler()) {}

GlancesViewModel::GlancesViewModel(SystemMonitor *monitor, WeatherService *weather, PowerMonitor *power,
                                   GlancesToggles *toggles, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_scheduler(scheduler)
{
    setMonitor(monitor);
    setWeather(weather);
    setPower(power);
    setToggles(toggles);
    m_complete = true;
}

GlancesViewModel::~GlancesViewModel()
{
    stopWatching();
}

void GlancesViewModel::componentComplete()
{
    m_complete = true;
    update();
}

void GlancesViewModel::setMonitor(SystemMonitor *monitor)
{
    if (monitor == m_monitor)
        return;
    for (auto &connection : m_monitorConnections)
        disconnect(connection);
    m_monitor = monitor;
    if (monitor) {
        m_monitorConnections[0] = connect(monitor, &SystemMonitor::cpuChanged, this, &GlancesViewModel::gaugesChanged);
        m_monitorConnections[1] =
            connect(monitor, &SystemMonitor::memoryChanged, this, &GlancesViewModel::gaugesChanged);
        m_monitorConnections[2] = connect(monitor, &SystemMonitor::diskChanged, this, &GlancesViewModel::gaugesChanged);
        m_monitorConnections[3] =
            connect(monitor, &SystemMonitor::networkChanged, this, &GlancesViewModel::networkChanged);
    }
    m_watches.setTarget(0, monitor);
    Q_EMIT monitorChanged();
    Q_EMIT gaugesChanged();
    Q_EMIT networkChanged();
}

void GlancesViewModel::setWeather(WeatherService *weather)
{
    if (weather == m_weather)
        return;
    m_weather = weather;
    m_watches.setTarget(1, weather);
    Q_EMIT weatherChanged();
}

void GlancesViewModel::setPower(PowerMonitor *power)
{
    if (power == m_power)
        return;
    disconnect(m_powerConnection);
    m_power = power;
    if (power)
        m_powerConnection = connect(power, &PowerMonitor::changed, this, &GlancesViewModel::batteryChanged);
    Q_EMIT powerChanged();
    Q_EMIT batteryChanged();
}

void GlancesViewModel::setToggles(GlancesToggles *toggles)
{
    if (toggles == m_toggles)
        return;
    m_toggles = toggles;
    Q_EMIT togglesChanged();
}

void GlancesViewModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    update();
}

void GlancesViewModel::update()
{
    if (!m_complete)
        return;
    if (m_shown)
        startWatching();
    else
        stopWatching();
}

void GlancesViewModel::startWatching()
{
    if (m_watches.isActive())
        return;
    if (m_toggles)
        m_toggles->refresh();
    m_watches.setActive(true);
    m_tick = m_scheduler.every(toggleRefreshInterval, [this] {
        if (m_toggles)
            m_toggles->refresh();
    });
}

void GlancesViewModel::stopWatching()
{
    m_tick.cancel();
    m_watches.setActive(false);
}

QVariant GlancesViewModel::gaugeValue(std::optional<double> fraction)
{
    if (!fraction || !std::isfinite(*fraction))
        return {};
    return *fraction;
}

QList<double> GlancesViewModel::finiteOnly(const QList<double> &values)
{
    QList<double> kept;
    kept.reserve(values.size());
    for (double v : values)
        if (std::isfinite(v))
            kept.append(v);
    return kept;
}

QVariant GlancesViewModel::cpuFraction() const
{
    return m_monitor ? gaugeValue(m_monitor->cpu()) : QVariant();
}

QList<double> GlancesViewModel::cpuHistory() const
{
    return m_monitor ? finiteOnly(m_monitor->cpuHistory()) : QList<double>();
}

QVariant GlancesViewModel::memoryFraction() const
{
    return m_monitor ? gaugeValue(m_monitor->memoryFraction()) : QVariant();
}

QList<double> GlancesViewModel::memoryHistory() const
{
    return m_monitor ? finiteOnly(m_monitor->memoryHistory()) : QList<double>();
}

QVariant GlancesViewModel::memoryDetailValue() const
{
    if (!m_monitor)
        return {};
    const auto detail = memoryDetail(m_monitor->memoryUsed(), m_monitor->memoryTotal());
    return detail ? QVariant(*detail) : QVariant();
}

QVariant GlancesViewModel::diskFraction() const
{
    return m_monitor ? gaugeValue(m_monitor->diskUsedFraction()) : QVariant();
}

QVariant GlancesViewModel::diskDetailValue() const
{
    if (!m_monitor)
        return {};
    const auto detail = diskDetail(m_monitor->diskFree(), m_monitor->diskTotal());
    return detail ? QVariant(*detail) : QVariant();
}

QString GlancesViewModel::downRate() const
{
    return fmtRate(m_monitor ? m_monitor->netDownKBs() : 0);
}

QString GlancesViewModel::upRate() const
{
    return fmtRate(m_monitor ? m_monitor->netUpKBs() : 0);
}

QList<double> GlancesViewModel::downHistory() const
{
    return m_monitor ? finiteOnly(m_monitor->netDownHistory()) : QList<double>();
}

QList<double> GlancesViewModel::upHistory() const
{
    return m_monitor ? finiteOnly(m_monitor->netUpHistory()) : QList<double>();
}

std::optional<GlancesViewModel::BatteryGroup> GlancesViewModel::battery() const
{
    if (!m_power)
        return std::nullopt;
    return batteryGroup(m_power->batteryPercent(), m_power->isCharging(), m_power->onACPower());
}

QString GlancesViewModel::batteryText() const
{
    const auto group = battery();
    return group ? tr("%1%").arg(group->percent) : QString();
}

QString GlancesViewModel::fmtRate(double kilobytesPerSecond)
{
    const double value = std::isfinite(kilobytesPerSecond) ? kilobytesPerSecond : 0;
    if (value >= 1024)
        return tr("%1 MB/s").arg(QString::number(value / 1024, 'f', 1));
    return tr("%1 KB/s").arg(QString::number(std::max(0.0, value), 'f', 0));
}

DeviceChargeState GlancesViewModel::macChargeState(int percent, bool charging, bool onACPower)
{
    if (charging)
        return DeviceChargeState::charging;
    if (onACPower && percent > 99)
        return DeviceChargeState::full;
    if (onACPower)
        return DeviceChargeState::unknown;
    return DeviceChargeState::discharging;
}

std::optional<QString> GlancesViewModel::memoryDetail(quint64 used, quint64 total)
{
    if (used == 0)
        return std::nullopt;
    constexpr quint64 largest = quint64(std::numeric_limits<qint64>::max());
    return SystemMonitor::formatUsedOfTotal(qint64(std::min(used, largest)), qint64(std::min(total, largest)),
                                            ByteCountStyle::Memory);
}

std::optional<QString> GlancesViewModel::diskDetail(qint64 free, qint64 total)
{
    if (total < 1)
        return std::nullopt;
    return tr("%1 free").arg(SystemMonitor::formatBytes(std::max<qint64>(0, free), ByteCountStyle::File));
}

std::optional<double> GlancesViewModel::sparkTop(const QList<double> &down, const QList<double> &up)
{
    const QList<double> downs = finiteOnly(down);
    if (downs.size() < 2)
        return std::nullopt;
    double top = std::max(1.0, *std::max_element(downs.begin(), downs.end()));
    for (double v : finiteOnly(up))
        top = std::max(top, v);
    return top;
}

std::optional<GlancesViewModel::BatteryGroup> GlancesViewModel::batteryGroup(std::optional<int> percent, bool charging,
                                                                             bool onACPower)
{
    if (!percent)
        return std::nullopt;
    return BatteryGroup{*percent, charging || onACPower, *percent <= lowBattery,
                        macChargeState(*percent, charging, onACPower)};
}

void GlancesViewModel::takeFeatures(FeatureRegistry &features)
{
    setMonitor(features.get<SystemMonitor>());
    setWeather(features.get<WeatherService>());
    setPower(features.get<PowerMonitor>());
}
