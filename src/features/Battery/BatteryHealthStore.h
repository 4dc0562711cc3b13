#pragma once

#include "BatteryHealth.h"
#include "FeatureRegistry.h"
#include "Scheduler.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class BackgroundRunner;
class UPowerClient;

// The last battery-health reading for the battery-health screen. Reads only while the screen is
// shown: once when it appears, then every 30 s; none while hidden. The reading comes from
// UPower's mirror (no bus call) and, without a UPower battery, from sysfs on the thread pool.
class BatteryHealthStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(BatteryInfo info READ info NOTIFY infoChanged)

public:
    static constexpr double interval = 30.0;

    BatteryHealthStore(UPowerClient &upower, Scheduler &scheduler, std::shared_ptr<BackgroundRunner> background,
                       QString sysfsRoot, QObject *parent = nullptr);
    ~BatteryHealthStore() override;
    static BatteryHealthStore *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<BatteryHealthStore>(engine); }

    BatteryInfo info() const { return m_info; }
    bool isShown() const { return m_shown; }
    int readCount() const { return m_reads; }

    Q_INVOKABLE void setShown(bool shown);
    void readNow();

Q_SIGNALS:
    void infoChanged();

private:
    void publish(const BatteryInfo &info);

    UPowerClient &m_upower;
    Scheduler &m_scheduler;
    std::shared_ptr<BackgroundRunner> m_background;
    QString m_sysfsRoot;
    BatteryInfo m_info;
    bool m_shown = false;
    TaskHandle m_timer;
    // A sysfs answer of an earlier reading is dropped.
    quint64 m_generation = 0;
    int m_reads = 0;
};
