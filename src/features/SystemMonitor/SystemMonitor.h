#pragma once

#include "FeatureRegistry.h"
#include "Scheduler.h"
#include "SystemCounters.h"
#include "WatchToken.h"

#include <QList>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Clock;

// How a byte count is printed: file sizes count 1000 bytes to the kilobyte, memory 1024.
namespace ByteCountStyleEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(ByteCountStyle)
enum class ByteCountStyle { File, Memory, Decimal, Binary };
Q_ENUM_NS(ByteCountStyle)
}
using ByteCountStyle = ByteCountStyleEnum::ByteCountStyle;

// The machine's load for the System cards and tile: CPU, memory, the startup volume and network
// throughput, with short histories for sparklines. It samples every 2 s only while watched (views
// hold a WatchToken or a WatchWhileShown); unwatched, nothing runs and the values stay as they
// were. The first pass after a start publishes memory and disk at once; CPU and network rates
// need a baseline and follow from the second pass.
class SystemMonitor : public QObject, public Watchable {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_INTERFACES(Watchable)
    // A share of 0…1, undefined before the first rate.
    Q_PROPERTY(QVariant cpu READ cpuValue NOTIFY cpuChanged)
    Q_PROPERTY(QList<double> cpuHistory READ cpuHistory NOTIFY cpuChanged)
    // Bytes (as doubles: QML has no 64-bit integers).
    Q_PROPERTY(double memoryUsed READ memoryUsedValue NOTIFY memoryChanged)
    Q_PROPERTY(double memoryTotal READ memoryTotalValue CONSTANT)
    Q_PROPERTY(double memoryFraction READ memoryFraction NOTIFY memoryChanged)
    Q_PROPERTY(QList<double> memoryHistory READ memoryHistory NOTIFY memoryChanged)
    Q_PROPERTY(double diskFree READ diskFreeValue NOTIFY diskChanged)
    Q_PROPERTY(double diskTotal READ diskTotalValue NOTIFY diskChanged)
    Q_PROPERTY(double diskUsedFraction READ diskUsedFraction NOTIFY diskChanged)
    // KiB per second.
    Q_PROPERTY(double netDownKBs READ netDownKBs NOTIFY networkChanged)
    Q_PROPERTY(double netUpKBs READ netUpKBs NOTIFY networkChanged)
    Q_PROPERTY(QList<double> netDownHistory READ netDownHistory NOTIFY networkChanged)
    Q_PROPERTY(QList<double> netUpHistory READ netUpHistory NOTIFY networkChanged)
    Q_PROPERTY(bool isSampling READ isSampling NOTIFY samplingChanged)

public:
    static constexpr double interval = 2.0;
    static constexpr int historyLength = 32;

    // Reads the memory size once, here.
    SystemMonitor(SystemCounters &counters, Scheduler &scheduler, Clock &clock, QObject *parent = nullptr);
    ~SystemMonitor() override;
    static SystemMonitor *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<SystemMonitor>(engine);
    }

    // One watcher more: the first samples at once and starts the timer.
    void start();
    // One watcher fewer (never below none): the last stops the timer and forgets the baselines.
    void stop();
    WatchToken watch() override { return WatchToken::of(this); }
    int watchers() const { return m_watchers; }
    bool isSampling() const { return m_timer.isActive(); }

    std::optional<double> cpu() const { return m_cpu; }
    QVariant cpuValue() const { return m_cpu ? QVariant(*m_cpu) : QVariant(); }
    quint64 memoryUsed() const { return m_memoryUsed; }
    quint64 memoryTotal() const { return m_memoryTotal; }
    qint64 diskFree() const { return m_diskFree; }
    qint64 diskTotal() const { return m_diskTotal; }
    double memoryUsedValue() const { return double(m_memoryUsed); }
    double memoryTotalValue() const { return double(m_memoryTotal); }
    double diskFreeValue() const { return double(m_diskFree); }
    double diskTotalValue() const { return double(m_diskTotal); }
    double netDownKBs() const { return m_netDownKBs; }
    double netUpKBs() const { return m_netUpKBs; }
    const QList<double> &cpuHistory() const { return m_cpuHistory; }
    const QList<double> &memoryHistory() const { return m_memoryHistory; }
    const QList<double> &netDownHistory() const { return m_netDownHistory; }
    const QList<double> &netUpHistory() const { return m_netUpHistory; }
    // memoryUsed / memoryTotal, at most 1; 0 without a total.
    double memoryFraction() const;
    // (diskTotal - diskFree) / diskTotal, at most 1; 0 without a total.
    double diskUsedFraction() const;

    // "8.5 of 16 GB" when both counts print in one unit, else "512 MB of 16 GB".
    Q_INVOKABLE static QString formatUsedOfTotal(qint64 used, qint64 total, ByteCountStyle style);
    // A count in MB, GB or TB ("0 MB" for nothing), in the style's base.
    static QString formatBytes(qint64 bytes, ByteCountStyle style);
    // The used text without its unit when the total text ends in the same unit after a space.
    static QString dropSharedUnit(const QString &used, const QString &total);

    // One pass, as the timer runs it.
    void sample();

Q_SIGNALS:
    void cpuChanged();
    void memoryChanged();
    void diskChanged();
    void networkChanged();
    void samplingChanged();

private:
    std::optional<double> sampleCpu();
    void sampleMemory();
    void sampleDisk();
    void sampleNetwork();
    static void push(QList<double> &history, double value);

    SystemCounters &m_counters;
    Scheduler &m_scheduler;
    Clock &m_clock;
    TaskHandle m_timer;
    int m_watchers = 0;

    std::optional<double> m_cpu;
    quint64 m_memoryUsed = 0;
    quint64 m_memoryTotal = 0;
    qint64 m_diskFree = 0;
    qint64 m_diskTotal = 0;
    double m_netDownKBs = 0;
    double m_netUpKBs = 0;
    QList<double> m_cpuHistory;
    QList<double> m_memoryHistory;
    QList<double> m_netDownHistory;
    QList<double> m_netUpHistory;

    // Baselines, cleared when the last watcher goes; a total of 0 means none.
    double m_previousTotalTicks = 0;
    double m_previousIdleTicks = 0;
    InterfaceCounters m_lastPerInterface;
    std::optional<double> m_lastNetTime;
};
