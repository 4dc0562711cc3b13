#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>

class LiveActivityCoordinator;

// Batteries of connected devices. Until the device readers are wired in it lists no device.
class DeviceBatteryManager : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList devices READ devices NOTIFY devicesChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    explicit DeviceBatteryManager(LiveActivityCoordinator *coordinator, QObject *parent = nullptr);
    ~DeviceBatteryManager() override;
    static DeviceBatteryManager *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<DeviceBatteryManager>(engine); }

    QVariantList devices() const { return m_devices; }
    bool isRunning() const { return m_running; }

    // Idempotent; paused across sleep and stopped at quit.
    void start() override;
    void stop();
    void sleep() override { stop(); }
    void wake() override { start(); }
    void flush() override { stop(); }

Q_SIGNALS:
    void devicesChanged();
    void isRunningChanged();

protected:
    LiveActivityCoordinator *coordinator() const { return m_coordinator; }

private:
    LiveActivityCoordinator *m_coordinator;
    QVariantList m_devices;
    bool m_running = false;
};
