#pragma once

#include <QObject>
#include <QVariantList>

class LiveActivityCoordinator;

// Batteries of connected devices. Until the device readers are wired in it lists no device.
class DeviceBatteryManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList devices READ devices NOTIFY devicesChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    explicit DeviceBatteryManager(LiveActivityCoordinator *coordinator, QObject *parent = nullptr);
    ~DeviceBatteryManager() override;

    QVariantList devices() const { return m_devices; }
    bool isRunning() const { return m_running; }

    virtual void start();
    virtual void stop();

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
