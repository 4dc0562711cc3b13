#pragma once

#include "AppFeature.h"
#include "BatteryReading.h"
#include "FeatureRegistry.h"
#include "Scheduler.h"
#include "UPowerClient.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqml.h>
#include <cstdint>
#include <memory>
#include <optional>

class BackgroundRunner;
class KeepAwakeLock;
class SettingsStore;

// The machine's own power supply, the one answer every screen shows for "this computer's
// battery": UPower's battery while UPower has one, else the kernel's (sysfs) battery. It gives
// the percent, whether it charges, whether the machine runs on AC, and the reduce-animations
// signal (false without a known percent, true on battery, on AC the power-saver profile). Every
// plug and unplug seen while the percent is known is sent as a PowerEvent; the first reading
// never sends one. It reads the mirror whenever UPower changes, at start and on wake. The kernel
// sends no change notice, so while its battery stands in for UPower's it is read every 30 s on
// the runner; otherwise nothing ticks. It also holds the keep-awake lock the setting asks for.
class PowerMonitor : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shouldReduceAnimations READ shouldReduceAnimations NOTIFY changed)
    Q_PROPERTY(QVariant batteryPercent READ batteryPercentValue NOTIFY changed)
    Q_PROPERTY(bool isCharging READ isCharging NOTIFY changed)
    Q_PROPERTY(bool onACPower READ onACPower NOTIFY changed)
    Q_PROPERTY(quint32 keepAwakeAssertion READ keepAwakeAssertion NOTIFY changed)
    Q_PROPERTY(bool hasBattery READ hasBattery NOTIFY changed)
    // Keep awake is on only while the lock is held; the note says why it is off while wanted.
    Q_PROPERTY(bool keepAwakeHeld READ keepAwakeHeld NOTIFY changed)
    Q_PROPERTY(QString keepAwakeNote READ keepAwakeNote NOTIFY changed)

public:
    // Sent by a refresh when the external-power state differs from the previous refresh.
    struct PowerEvent {
        int percent = 0;
        bool pluggedIn = false;
        friend bool operator==(const PowerEvent &, const PowerEvent &) = default;
    };

    static constexpr double kernelInterval = 30.0;

    // Where the kernel's batteries are read, off the main thread.
    struct KernelSupplies {
        Scheduler &scheduler;
        std::shared_ptr<BackgroundRunner> background;
        // /sys/class/power_supply in the program.
        QString root;
    };

    // UPower alone.
    PowerMonitor(UPowerClient &upower, KeepAwakeLock &keepAwake, QObject *parent = nullptr);
    PowerMonitor(UPowerClient &upower, KeepAwakeLock &keepAwake, KernelSupplies kernel, QObject *parent = nullptr);
    ~PowerMonitor() override;
    static PowerMonitor *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<PowerMonitor>(engine);
    }

    bool shouldReduceAnimations() const { return m_shouldReduceAnimations; }
    std::optional<int> batteryPercent() const { return m_batteryPercent; }
    QVariant batteryPercentValue() const { return m_batteryPercent ? QVariant(*m_batteryPercent) : QVariant(); }
    bool hasBattery() const { return m_hasBattery; }
    bool isCharging() const { return m_isCharging; }
    bool onACPower() const { return m_onACPower; }
    // Non-zero while the keep-awake lock is held.
    std::uint32_t keepAwakeAssertion() const;
    bool keepAwakeHeld() const { return keepAwakeAssertion() != 0; }
    // Empty unless keep awake is wanted and no service granted it.
    QString keepAwakeNote() const;
    std::optional<bool> lastPlugState() const { return m_lastPlugState; }
    bool isStarted() const { return m_started; }

    // Idempotent. Runs across sleep; reads again on wake; releases keep-awake at quit.
    void start() override;
    void stop();
    void wake() override;
    void flush() override;
    // Hands the wish to the lock; asking again while refused tries again.
    Q_INVOKABLE void setKeepAwake(bool on);
    // The one path of every keep-awake switch (Settings, the header's cup, the toggles tile).
    // Held, a click lets go and writes the setting off. Not held, it asks the lock and writes the
    // setting on only once something holds it: where nothing can, the setting is left as it was
    // and the note says why (a click neither pretends nor changes what is stored).
    Q_INVOKABLE void switchKeepAwake();
    // The setting that keeps the wish; the catalog hands it in (without one the wish is kept
    // here alone).
    void setSettings(SettingsStore *settings) { m_settings = settings; }
    // What the keep-awake setting last asked for.
    bool keepAwakeWanted() const { return m_keepAwakeWanted; }
    void refresh();

    // This computer's battery as one reading: UPower's battery device, with what UPower leaves
    // out (design energy, capacity, cycle count) taken from the kernel's same battery when it
    // was read; the kernel's alone without a UPower battery; none without either.
    std::optional<BatteryReading> battery() const;
    // Reads the kernel's battery again when UPower has none or leaves figures out (the health
    // screen asks); batteryRead follows when the answer arrived. One read at a time.
    void readBattery();
    int kernelReadCount() const { return m_kernelReads; }

Q_SIGNALS:
    // Sent only when a published value really changed.
    void changed();
    void powerEvent(const PowerMonitor::PowerEvent &event);
    // A read of the kernel's battery arrived.
    void batteryRead();

private:
    PowerSupplyState supplyState() const;
    // UPower's battery's kernel name (NativePath), empty without one.
    QString nativeName() const;
    void readKernel();
    void updateKernelTimer();
    void keepAwakeAnswered();

    UPowerClient &m_upower;
    KeepAwakeLock &m_keepAwake;
    bool m_shouldReduceAnimations = false;
    std::optional<int> m_batteryPercent;
    bool m_hasBattery = false;
    bool m_isCharging = false;
    bool m_onACPower = false;
    std::optional<bool> m_lastPlugState;
    bool m_keepAwakeWanted = false;
    // A switch asked the lock; its answer decides the setting.
    bool m_switchAsked = false;
    SettingsStore *m_settings = nullptr;
    bool m_started = false;
    QMetaObject::Connection m_subscription;
    std::optional<KernelSupplies> m_kernel;
    // The last kernel reading and the battery name it was read for.
    std::optional<BatteryReading> m_kernelBattery;
    QString m_kernelName;
    bool m_kernelInFlight = false;
    bool m_upowerHadBattery = false;
    quint64 m_kernelGeneration = 0;
    int m_kernelReads = 0;
    TaskHandle m_kernelTimer;
};
