#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqml.h>
#include <cstdint>
#include <optional>

// The power-source monitor. Until the power-supply reader is wired in it knows of no battery:
// the machine counts as on external power and animations are never reduced. Keep-awake holds
// no inhibitor yet, so its id stays 0.
class PowerMonitor : public QObject, public AppFeature {
    Q_OBJECT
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

    explicit PowerMonitor(QObject *parent = nullptr);
    ~PowerMonitor() override;

    bool shouldReduceAnimations() const { return m_shouldReduceAnimations; }
    std::optional<int> batteryPercent() const { return m_batteryPercent; }
    QVariant batteryPercentValue() const
    {
        return m_batteryPercent ? QVariant(*m_batteryPercent) : QVariant();
    }
    bool isCharging() const { return m_isCharging; }
    bool onACPower() const { return m_onACPower; }
    // 0 when no keep-awake inhibitor is held.
    std::uint32_t keepAwakeAssertion() const { return m_keepAwakeAssertion; }

    // Runs across sleep; reads the power source again on wake; releases keep-awake at quit.
    void start() override;
    void wake() override { refresh(); }
    void flush() override;
    void setKeepAwake(bool on);
    // What the keep-awake setting last asked for (no inhibitor is taken yet).
    bool keepAwakeWanted() const { return m_keepAwakeWanted; }
    void refresh();

Q_SIGNALS:
    void changed();
    void powerEvent(const PowerMonitor::PowerEvent &event);

protected:
    void setShouldReduceAnimations(bool value);

private:
    bool m_shouldReduceAnimations = false;
    std::optional<int> m_batteryPercent;
    bool m_isCharging = false;
    bool m_onACPower = true;
    std::uint32_t m_keepAwakeAssertion = 0;
    bool m_keepAwakeWanted = false;
};

// The views' PowerMonitor: the engine's installed one (QML would otherwise build its own).
struct PowerMonitorQml {
    Q_GADGET
    QML_FOREIGN(PowerMonitor)
    QML_NAMED_ELEMENT(PowerMonitor)
    QML_SINGLETON

public:
    static PowerMonitor *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::foreignSingleton<PowerMonitor>(engine); }
};
