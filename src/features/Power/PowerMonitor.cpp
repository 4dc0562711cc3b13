/*
 * Merges UPower's battery and the kernel's into one published state and handles the keep-awake
 * lock beside it. UPower's notices and finished kernel reads both end in refresh(), which takes
 * the merged state from supplyState(), stores what differs and then sends the signals. Kernel
 * reads run on the background runner and hand their result back as a second function that stores
 * it here. For keep-awake, a click only asks the lock, and keepAwakeAnswered() decides afterwards
 * whether the setting is written.
 */
#include "PowerMonitor.h"

#include "BackgroundRunner.h"
#include "KeepAwakeLock.h"
#include "SettingsStore.h"
#include "SysfsBattery.h"
#include "UPowerClient.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <utility>

PowerMonitor::PowerMonitor(UPowerClient &upower, KeepAwakeLock &keepAwake, QObject *parent)
    : QObject(parent), m_upower(upower), m_keepAwake(keepAwake)
{
    // Held and refused are read live from the lock, so its notices are passed on as this object's
    // own changed.
    connect(&m_keepAwake, &KeepAwakeLock::idChanged, this, &PowerMonitor::changed);
    connect(&m_keepAwake, &KeepAwakeLock::refusedChanged, this, &PowerMonitor::changed);
    connect(&m_keepAwake, &KeepAwakeLock::requestEnded, this, &PowerMonitor::keepAwakeAnswered);
}

PowerMonitor::PowerMonitor(UPowerClient &upower, KeepAwakeLock &keepAwake, KernelSupplies kernel, QObject *parent)
    : PowerMonitor(upower, keepAwake, parent)
{
    m_kernel.emplace(std::move(kernel));
}

PowerMonitor::~PowerMonitor()
{
    stop();
}

std::uint32_t PowerMonitor::keepAwakeAssertion() const
{
    return m_keepAwake.id();
}

QString PowerMonitor::keepAwakeNote() const
{
    if (!m_keepAwake.isRefused())
        return {};
    return tr("Unavailable: neither the desktop's screen saver nor logind allows it");
}

void PowerMonitor::start()
{
    if (m_started)
        return;
    m_started = true;
    // Connected before UPower is started, so a change it sends while starting is not missed.
    m_subscription = connect(&m_upower, &UPowerClient::changed, this, &PowerMonitor::refresh);
    m_upower.start();
    refresh();
    // UPower's devices arrive later, if at all: the kernel's battery meanwhile.
    if (!m_upower.internalBattery())
        readKernel();
}

void PowerMonitor::stop()
{
    m_started = false;
    disconnect(m_subscription);
    // Ends the polling. A read still in flight delivers its result later, but updateKernelTimer()
    // starts no timer while m_started is false.
    m_kernelTimer = {};
}

void PowerMonitor::wake()
{
    if (!m_started)
        return;
    // Signals may have been missed while asleep: load again (its answers refresh) and read now.
    m_upower.reload();
    refresh();
    if (!m_upower.internalBattery())
        readKernel();
}

void PowerMonitor::flush()
{
    // Not switchKeepAwake(): the lock is let go while the stored setting stays as it was for the
    // next run.
    setKeepAwake(false);
    stop();
}

void PowerMonitor::setKeepAwake(bool on)
{
    m_keepAwakeWanted = on;
    m_keepAwake.setWanted(on);
}

void PowerMonitor::switchKeepAwake()
{
    if (keepAwakeHeld()) {
        // Forgets an unanswered ask, so a late answer cannot write the setting on again.
        m_switchAsked = false;
        if (m_settings)
            m_settings->setKeepAwake(false);
        setKeepAwake(false);
        return;
    }
    // Asked again each click: a service may have come since the last refusal.
    m_switchAsked = true;
    m_keepAwake.setWanted(true);
}

void PowerMonitor::keepAwakeAnswered()
{
    // The flag is used up by the first answer. Requests made by setKeepAwake() arrive here without
    // it and leave the setting alone.
    if (!std::exchange(m_switchAsked, false))
        return;
    if (keepAwakeHeld()) {
        m_keepAwakeWanted = true;
        if (m_settings)
            m_settings->setKeepAwake(true);
    } else if (!m_keepAwakeWanted) {
        // Refused: the lock goes back to what the setting asks for.
        m_keepAwake.setWanted(false);
    }
}

QString PowerMonitor::nativeName() const
{
    const auto device = m_upower.internalBattery();
    if (!device)
        return {};
    const QVariant name = device->value(QStringLiteral("NativePath"));
    // A value that is not a string counts as no name.
    return name.metaType().id() == QMetaType::QString ? name.toString() : QString();
}

std::optional<BatteryReading> PowerMonitor::battery() const
{
    if (const auto device = m_upower.internalBattery()) {
        BatteryReading reading = BatteryReading::fromUPower(*device, m_upower.state().onAC);
        // The names must match, or the figures of a different battery would be mixed into this
        // one.
        if (m_kernelBattery && m_kernelName == nativeName())
            reading.fillGapsFrom(*m_kernelBattery);
        return reading;
    }
    return m_kernelBattery;
}

void PowerMonitor::readBattery()
{
    const auto device = m_upower.internalBattery();
    if (device) {
        const BatteryReading reading = BatteryReading::fromUPower(*device, false);
        // With both health and cycles known from UPower, the kernel has nothing to add and no read
        // is made, so batteryRead does not follow.
        if (reading.knowsHealth() && reading.cycles)
            return;
    }
    readKernel();
}

void PowerMonitor::readKernel()
{
    // A second request during a read is dropped, not queued. Without kernel supplies nothing is
    // read at all.
    if (!m_kernel || m_kernelInFlight)
        return;
    m_kernelInFlight = true;
    ++m_kernelReads;
    const quint64 generation = ++m_kernelGeneration;
    QPointer<PowerMonitor> self(this);
    // The outer function works on copies of the root and name and touches no member off the main
    // thread. The name is taken now, so m_kernelName later tells which battery was asked for, even
    // if UPower's battery changed meanwhile.
    m_kernel->background->run(
        [self, generation, root = m_kernel->root, name = nativeName()]() -> BackgroundRunner::MainPart {
            auto reading = SysfsBattery::read(root, name);
            return [self, generation, name, reading = std::move(reading)] {
                // The monitor may be gone when the answer arrives, so the guarded pointer is
                // tested before any member is used.
                if (!self || generation != self->m_kernelGeneration)
                    return;
                self->m_kernelInFlight = false;
                self->m_kernelBattery = reading;
                self->m_kernelName = name;
                self->refresh();
                Q_EMIT self->batteryRead();
            };
        });
}

void PowerMonitor::updateKernelTimer()
{
    // Only while the kernel's battery stands in for UPower's.
    const bool poll = m_started && m_kernel && m_kernelBattery && !m_upower.internalBattery();
    // A timer already running is left alone; restarting it on each refresh would keep pushing the
    // next read back.
    if (!poll)
        m_kernelTimer = {};
    else if (!m_kernelTimer.isActive())
        m_kernelTimer = m_kernel->scheduler.every(kernelInterval, [this] { readKernel(); });
}

PowerSupplyState PowerMonitor::supplyState() const
{
    PowerSupplyState s = m_upower.state();
    if (s.hasBattery || !m_kernelBattery)
        return s;
    const BatteryReading &k = *m_kernelBattery;
    s.hasBattery = true;
    // Rounded first, then clamped: 79.6 gives 80 and 104.2 gives 100. A missing or non-finite
    // figure leaves the percent as UPower's state had it, because converting such a value to int
    // is undefined.
    if (k.percentage && std::isfinite(*k.percentage))
        s.percent = int(std::clamp(std::round(*k.percentage), 0.0, 100.0));
    s.charging = k.charging;
    s.onAC = s.onAC || k.external;
    return s;
}

void PowerMonitor::refresh()
{
    const PowerSupplyState s = supplyState();
    bool any = false;
    auto assign = [&any](auto &field, const auto &value) {
        if (field != value) {
            field = value;
            any = true;
        }
    };
    assign(m_batteryPercent, s.percent);
    assign(m_hasBattery, s.hasBattery);
    std::optional<PowerEvent> event;
    // Without a battery the charging and AC fields and the last plug state keep their earlier
    // values.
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
    const bool upowerBattery = m_upower.internalBattery().has_value();
    // Compared with the previous refresh, so the loss is noticed once; the flag is updated only
    // after this comparison.
    const bool upowerLetGo = m_started && m_upowerHadBattery && !upowerBattery;
    m_upowerHadBattery = upowerBattery;
    updateKernelTimer();
    // Sent after all fields are stored, so a listener that reads several properties sees one
    // consistent state.
    if (any)
        Q_EMIT changed();
    if (event)
        Q_EMIT powerEvent(*event);
    // UPower let go of its battery (it left): the kernel's is read at once.
    if (upowerLetGo)
        readKernel();
}
