/*
 * Turns a SystemMonitor's readings into values that QML can bind to. Each getter reads the monitor
 * afresh and falls back to an empty value or a zero rate when there is none, so nothing is cached
 * here. setMonitor forwards the monitor's four change signals into two, one for the gauges and one
 * for the network strip. Values that are not finite are filtered out on the way through
 * gaugeValue, finiteOnly and fmtRate.
 */
#include "SystemGlance.h"

#include <algorithm>
#include <cmath>
#include <limits>

SystemGlance::SystemGlance(QObject *parent) : QObject(parent) {}

SystemGlance::SystemGlance(SystemMonitor *monitor, QObject *parent) : QObject(parent)
{
    setMonitor(monitor);
}

void SystemGlance::setMonitor(SystemMonitor *monitor)
{
    if (monitor == m_monitor)
        return;
    // Handles that were never connected, or whose monitor is already gone, are harmless to
    // disconnect, so the first call needs no special case.
    for (auto &connection : m_connections)
        disconnect(connection);
    m_monitor = monitor;
    if (monitor) {
        m_connections[0] = connect(monitor, &SystemMonitor::cpuChanged, this, &SystemGlance::gaugesChanged);
        m_connections[1] = connect(monitor, &SystemMonitor::memoryChanged, this, &SystemGlance::gaugesChanged);
        m_connections[2] = connect(monitor, &SystemMonitor::diskChanged, this, &SystemGlance::gaugesChanged);
        m_connections[3] = connect(monitor, &SystemMonitor::networkChanged, this, &SystemGlance::networkChanged);
    }
    // Sent for a null monitor too, and after m_monitor is set, so bindings that read back at once
    // get the new source or the empty values.
    Q_EMIT monitorChanged();
    Q_EMIT gaugesChanged();
    Q_EMIT networkChanged();
}

void SystemGlance::takeFeatures(FeatureRegistry &features)
{
    setMonitor(features.get<SystemMonitor>());
}

QVariant SystemGlance::gaugeValue(std::optional<double> fraction)
{
    if (!fraction || !std::isfinite(*fraction))
        return {};
    return *fraction;
}

QList<double> SystemGlance::finiteOnly(const QList<double> &values)
{
    // Bad samples are dropped, not replaced, so the result can be shorter than the monitor's
    // history.
    QList<double> kept;
    kept.reserve(values.size());
    for (double v : values)
        if (std::isfinite(v))
            kept.append(v);
    return kept;
}

QVariant SystemGlance::cpuFraction() const
{
    return m_monitor ? gaugeValue(m_monitor->cpu()) : QVariant();
}

QList<double> SystemGlance::cpuHistory() const
{
    return m_monitor ? finiteOnly(m_monitor->cpuHistory()) : QList<double>();
}

QVariant SystemGlance::memoryFraction() const
{
    return m_monitor ? gaugeValue(m_monitor->memoryFraction()) : QVariant();
}

QList<double> SystemGlance::memoryHistory() const
{
    return m_monitor ? finiteOnly(m_monitor->memoryHistory()) : QList<double>();
}

QVariant SystemGlance::memoryDetailValue() const
{
    if (!m_monitor)
        return {};
    const auto detail = memoryDetail(m_monitor->memoryUsed(), m_monitor->memoryTotal());
    return detail ? QVariant(*detail) : QVariant();
}

QVariant SystemGlance::diskFraction() const
{
    return m_monitor ? gaugeValue(m_monitor->diskUsedFraction()) : QVariant();
}

QVariant SystemGlance::diskDetailValue() const
{
    if (!m_monitor)
        return {};
    const auto detail = diskDetail(m_monitor->diskFree(), m_monitor->diskTotal());
    return detail ? QVariant(*detail) : QVariant();
}

QString SystemGlance::downRate() const
{
    return fmtRate(m_monitor ? m_monitor->netDownKBs() : 0);
}

QString SystemGlance::upRate() const
{
    return fmtRate(m_monitor ? m_monitor->netUpKBs() : 0);
}

QList<double> SystemGlance::downHistory() const
{
    return m_monitor ? finiteOnly(m_monitor->netDownHistory()) : QList<double>();
}

QList<double> SystemGlance::upHistory() const
{
    return m_monitor ? finiteOnly(m_monitor->netUpHistory()) : QList<double>();
}

QString SystemGlance::fmtRate(double kilobytesPerSecond)
{
    const double value = std::isfinite(kilobytesPerSecond) ? kilobytesPerSecond : 0;
    // 1536 gives "1.5 MB/s"; below 1024 the number is whole, and a negative rate shows as 0.
    if (value >= 1024)
        return tr("%1 MB/s").arg(QString::number(value / 1024, 'f', 1));
    return tr("%1 KB/s").arg(QString::number(std::max(0.0, value), 'f', 0));
}

std::optional<QString> SystemGlance::memoryDetail(quint64 used, quint64 total)
{
    if (used == 0)
        return std::nullopt;
    // The formatter takes signed counts: a larger value would turn negative in the cast and print
    // as 0 MB.
    constexpr quint64 largest = quint64(std::numeric_limits<qint64>::max());
    return SystemMonitor::formatUsedOfTotal(qint64(std::min(used, largest)), qint64(std::min(total, largest)),
                                            ByteCountStyle::Memory);
}

std::optional<QString> SystemGlance::diskDetail(qint64 free, qint64 total)
{
    if (total < 1)
        return std::nullopt;
    return tr("%1 free").arg(SystemMonitor::formatBytes(std::max<qint64>(0, free), ByteCountStyle::File));
}

std::optional<double> SystemGlance::sparkTop(const QList<double> &down, const QList<double> &up)
{
    const QList<double> downs = finiteOnly(down);
    // Only downloads decide whether lines show; this check also keeps max_element off an empty
    // list.
    if (downs.size() < 2)
        return std::nullopt;
    // The floor of 1 keeps an idle network from giving a scale of zero height. Downloads of 0.2
    // and 0.5 with an upload of 3 give a top of 3.
    double top = std::max(1.0, *std::max_element(downs.begin(), downs.end()));
    for (double v : finiteOnly(up))
        top = std::max(top, v);
    return top;
}
