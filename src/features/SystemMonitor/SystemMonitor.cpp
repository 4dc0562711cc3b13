/*
 * Samples the machine's counters on a timer while at least one watcher is registered, and turns
 * them into shares, rates and short histories. start and stop count the watchers; the timer runs
 * sample, which reads CPU, memory, disk and network in turn and signals what it publishes. CPU
 * load and network rates are differences against baselines kept from the previous pass, so one
 * pass alone yields neither. The static functions at the end turn byte counts into text.
 */
#include "SystemMonitor.h"

#include "Clock.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

SystemMonitor::SystemMonitor(SystemCounters &counters, Scheduler &scheduler, Clock &clock, QObject *parent)
    : QObject(parent), m_counters(counters), m_scheduler(scheduler), m_clock(clock)
{
    // sampleMemory never updates the total, so if this read fails it stays 0 and memoryFraction
    // reports 0.
    if (const auto memory = m_counters.memory())
        m_memoryTotal = memory->total;
}

SystemMonitor::~SystemMonitor() = default;

void SystemMonitor::start()
{
    ++m_watchers;
    if (m_timer.isActive())
        return;
    // Sampling before the timer starts lays the baselines now, so the first rates can follow one
    // interval later.
    sample();
    m_timer = m_scheduler.every(interval, [this] { sample(); });
    Q_EMIT samplingChanged();
}

void SystemMonitor::stop()
{
    m_watchers = std::max(0, m_watchers - 1);
    if (m_watchers > 0 || !m_timer.isActive())
        return;
    m_timer.cancel();
    // Without this the first pass after a restart would average over the whole unwatched gap.
    // Values and histories stay.
    m_previousTotalTicks = 0;
    m_previousIdleTicks = 0;
    m_lastPerInterface.clear();
    m_lastNetTime.reset();
    Q_EMIT samplingChanged();
}

double SystemMonitor::memoryFraction() const
{
    if (m_memoryTotal == 0)
        return 0;
    // The total dates from construction while the used count comes from later readings, so the
    // quotient could pass 1.
    return std::min(1.0, double(m_memoryUsed) / double(m_memoryTotal));
}

double SystemMonitor::diskUsedFraction() const
{
    if (m_diskTotal < 1)
        return 0;
    return std::min(1.0, double(m_diskTotal - m_diskFree) / double(m_diskTotal));
}

void SystemMonitor::push(QList<double> &history, double value)
{
    history.append(value);
    if (history.size() > historyLength)
        history.remove(0, history.size() - historyLength);
}

void SystemMonitor::sample()
{
    // A pass without a load adds nothing, so the CPU history can be shorter than the memory
    // history.
    if (const auto load = sampleCpu()) {
        m_cpu = load;
        push(m_cpuHistory, *load);
        Q_EMIT cpuChanged();
    }
    sampleMemory();
    sampleDisk();
    sampleNetwork();
    // Comes after sampleMemory so the new share is recorded. When that read fails, the last share
    // is pushed again.
    push(m_memoryHistory, memoryFraction());
    Q_EMIT memoryChanged();
}

std::optional<double> SystemMonitor::sampleCpu()
{
    const auto ticks = m_counters.cpu();
    if (!ticks)
        return std::nullopt;
    const double total = double(ticks->total);
    const double idle = double(ticks->idle);
    std::optional<double> load;
    // Total going from 1000 to 1200 and idle from 800 to 950 gives (200 - 150) / 200, a load of
    // 0.25.
    const double elapsed = total - m_previousTotalTicks;
    // No baseline yet, or a total that went down (a wrap or a corrupt read): lay a new baseline.
    if (m_previousTotalTicks > 0 && elapsed > 0)
        load = std::clamp((elapsed - (idle - m_previousIdleTicks)) / elapsed, 0.0, 1.0);
    m_previousTotalTicks = total;
    m_previousIdleTicks = idle;
    return load;
}

void SystemMonitor::sampleMemory()
{
    const auto memory = m_counters.memory();
    if (!memory)
        return;
    // The counts are unsigned, so an available figure above the total would wrap to a huge number.
    m_memoryUsed = memory->total > memory->available ? memory->total - memory->available : 0;
}

void SystemMonitor::sampleDisk()
{
    const auto disk = m_counters.disk();
    if (!disk || (disk->total == m_diskTotal && disk->free == m_diskFree))
        return;
    m_diskTotal = disk->total;
    m_diskFree = disk->free;
    Q_EMIT diskChanged();
}

void SystemMonitor::sampleNetwork()
{
    InterfaceCounters counters = m_counters.network();
    const double now = m_clock.monotonic();
    // Uses the measured time rather than the nominal interval, so a late timer does not inflate
    // the rates.
    const double dt = m_lastNetTime ? now - *m_lastNetTime : 0;
    if (m_lastNetTime && !m_lastPerInterface.empty() && dt > 0) {
        double received = 0;
        double sent = 0;
        for (const auto &[name, bytes] : counters) {
            const auto previous = m_lastPerInterface.find(name);
            // An interface that has just appeared has no baseline; its whole count since it came
            // up would show as a spike. It joins in from the next pass.
            if (previous == m_lastPerInterface.end())
                continue;
            // A counter that went backwards (an interface reset) counts nothing this pass.
            if (bytes.in >= previous->second.in)
                received += double(bytes.in - previous->second.in);
            if (bytes.out >= previous->second.out)
                sent += double(bytes.out - previous->second.out);
        }
        // 409600 bytes received over 2 s give 200.
        m_netDownKBs = received / dt / 1024.0;
        m_netUpKBs = sent / dt / 1024.0;
        push(m_netDownHistory, m_netDownKBs);
        push(m_netUpHistory, m_netUpKBs);
        Q_EMIT networkChanged();
    }
    // Replaces the whole map, so an interface missing from this pass counts as new when it
    // returns, and an empty read makes the next pass only lay a baseline.
    m_lastPerInterface = std::move(counters);
    m_lastNetTime = now;
}

QString SystemMonitor::formatBytes(qint64 bytes, ByteCountStyle style)
{
    const bool binary = style == ByteCountStyle::Memory || style == ByteCountStyle::Binary;
    const double base = binary ? 1024.0 : 1000.0;
    static const char *const units[] = {"MB", "GB", "TB"};
    // One fraction digit for megabytes, two above, trailing zeros dropped.
    double value = double(std::max<qint64>(0, bytes)) / (base * base);
    int unit = 0;
    // Compares the rounded value, so 999.996 MB in base 1000 moves up to "1 GB". TB is the last
    // unit, however large the count.
    while (unit < 2 && std::round(value * 100) / 100 >= base) {
        value /= base;
        ++unit;
    }
    const int digits = unit == 0 ? 1 : 2;
    const double scale = std::pow(10.0, digits);
    value = std::round(value * scale) / scale;
    const QLocale locale;
    QString number = locale.toString(value, 'f', digits);
    const QString point = locale.decimalPoint();
    // Zeros go only behind a decimal point, or "100" would lose its own: "8.50" becomes "8.5" and
    // "16.00" becomes "16". The locale supplies both point and zero digit.
    if (number.contains(point)) {
        while (number.endsWith(locale.zeroDigit()))
            number.chop(locale.zeroDigit().size());
        if (number.endsWith(point))
            number.chop(point.size());
    }
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString SystemMonitor::dropSharedUnit(const QString &used, const QString &total)
{
    // For "8.5 GB" and "16 GB" the unit is "GB", and chopping it with its space leaves "8.5".
    // split gives at least one piece, so last is valid even for empty text.
    const QStringList pieces = total.split(QLatin1Char(' '));
    const QString &unit = pieces.last();
    if (pieces.size() < 2 || unit.isEmpty() || !used.endsWith(QLatin1Char(' ') + unit))
        return used;
    return used.chopped(unit.size() + 1);
}

QString SystemMonitor::formatUsedOfTotal(qint64 used, qint64 total, ByteCountStyle style)
{
    const QString totalText = formatBytes(total, style);
    return dropSharedUnit(formatBytes(used, style), totalText) + QStringLiteral(" of ") + totalText;
}
