#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqml.h>
#include <cstdint>
#include <optional>

class KeepAwakeLock;
class UPowerClient;

// The machine's own power supply as UPower reports it: the internal battery's percent, whether
// it charges, whether the machine runs on AC, and the reduce-animations signal (false without a
// known percent, true on battery, on AC the power-saver profile). Every plug and unplug seen
// while the percent is known is sent as a PowerEvent; the first reading never sends one. It
// reads the mirror whenever UPower changes, at start and on wake; nothing ticks. It also holds
// the keep-awake lock the setting asks for.
class PowerMonitor : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shouldReduceAnimations READ shouldReduceAnimations NOTIFY changed)
    Q_PROPERTY(QVariant batteryPercent READ batteryPercentValue NOTIFY changed)
    Q_PROPERTY(bool isCharging READ isCharging NOTIFY changed)
    Q_PROPERTY(bool onACPower READ onACPower NOTIFY changed)
    Q_PROPERTY(quint32 keepAwakeAssertion READ keepAwakeAssertion NOTIFY changed)

public:
    // Sent by a refresh when the external-power state differs from the previous refresh.
    struct PowerEvent {
        int percent = 0;
        bool pluggedIn = false;
        friend bool operator==(const PowerEvent &, const PowerEvent &) = default;
    };

    PowerMonitor(UPowerClient &upower, KeepAwakeLock &keepAwake, QObject *parent = nullptr);
    ~PowerMonitor() override;
    static PowerMonitor *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<PowerMonitor>(engine); }

    bool shouldReduceAnimations() const { return m_shouldReduceAnimations; }
    std::optional<int> batteryPercent() const { return m_batteryPercent; }
    QVariant batteryPercentValue() const
    {
        return m_batteryPercent ? QVariant(*m_batteryPercent) : QVariant();
    }
    bool isCharging() const { return m_isCharging; }
    bool onACPower() const { return m_onACPower; }
    // Non-zero while the keep-awake lock is held.
    std::uint32_t keepAwakeAssertion() const;
    std::optional<bool> lastPlugState() const { return m_lastPlugState; }
    bool isStarted() const { return m_started; }

    // Idempotent. Runs across sleep; reads again on wake; releases keep-awake at quit.
    void start() override;
    void stop();
    void wake() override;
    void flush() override;
    void setKeepAwake(bool on);
    // What the keep-awake setting last asked for.
    bool keepAwakeWanted() const { return m_keepAwakeWanted; }
    void refresh();

Q_SIGNALS:
    // Sent only when a published value really changed.
    void changed();
    void powerEvent(const PowerMonitor::PowerEvent &event);

private:
    UPowerClient &m_upower;
    KeepAwakeLock &m_keepAwake;
    bool m_shouldReduceAnimations = false;
    std::optional<int> m_batteryPercent;
    bool m_isCharging = false;
    bool m_onACPower = false;
    std::optional<bool> m_lastPlugState;
    bool m_keepAwakeWanted = false;
    bool m_started = false;
    QMetaObject::Connection m_subscription;
};
