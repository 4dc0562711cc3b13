#pragma once

#include "BatteryHealth.h"
#include "FeatureRegistry.h"
#include "Scheduler.h"

#include <QMetaObject>

#include <QObject>
#include <QtQml/qqmlregistration.h>

class PowerMonitor;

// The last battery-health reading for the battery-health screen. Reads only while the screen is
// shown: once when it appears, then every 30 s; none while hidden. The battery is the power
// monitor's (the one every screen shows): UPower's battery device from its mirror (no bus call)
// with the kernel's figures for what UPower leaves out, or the kernel's battery alone; kernel
// reads run on the power monitor's runner and are shown when they arrive.
class BatteryHealthStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(BatteryInfo info READ info NOTIFY infoChanged)

public:
    static constexpr double interval = 30.0;

    BatteryHealthStore(PowerMonitor &power, Scheduler &scheduler, QObject *parent = nullptr);
    ~BatteryHealthStore() override;
    static BatteryHealthStore *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<BatteryHealthStore>(engine);
    }

    BatteryInfo info() const { return m_info; }
    bool isShown() const { return m_shown; }
    int readCount() const { return m_reads; }

    Q_INVOKABLE void setShown(bool shown);
    void readNow();

Q_SIGNALS:
    void infoChanged();

private:
    void publish(const BatteryInfo &info);

    PowerMonitor &m_power;
    Scheduler &m_scheduler;
    BatteryInfo m_info;
    bool m_shown = false;
    TaskHandle m_timer;
    QMetaObject::Connection m_kernelAnswers;
    int m_reads = 0;
};
