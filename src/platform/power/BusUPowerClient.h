#pragma once

#include "UPowerClient.h"

#include <QDBusConnection>

class QDBusMessage;
class QDBusServiceWatcher;

// UPower and power-profiles-daemon on an injected connection (the system bus in the program, a
// private bus in tests). One PropertiesChanged subscription per service on any path, plus
// UPower's DeviceAdded and DeviceRemoved; then one EnumerateDevices and one GetAll per device,
// all answered asynchronously. Service watchers empty the mirror when a service leaves and load
// it again when it returns. The profile comes from net.hadess.PowerProfiles, else from its newer
// name org.freedesktop.UPower.PowerProfiles.
class BusUPowerClient final : public UPowerClient {
    Q_OBJECT
public:
    explicit BusUPowerClient(QDBusConnection connection, QObject *parent = nullptr);
    ~BusUPowerClient() override;

    void start() override;
    void reload() override;
    int callCount() const override { return m_calls; }

private Q_SLOTS:
    void onPropertiesChanged(const QDBusMessage &message);
    void onDeviceAdded(const QDBusMessage &message);
    void onDeviceRemoved(const QDBusMessage &message);

private:
    void loadDevices();
    void loadProfile(int nameIndex);
    void readDevice(const QString &path, quint64 generation);

    QDBusConnection m_connection;
    bool m_started = false;
    // Bumped by every load and whenever UPower leaves: older answers are dropped.
    quint64 m_generation = 0;
    quint64 m_profileGeneration = 0;
    int m_calls = 0;
    // Devices of the load in progress, and how many answers it still waits for.
    Devices m_loading;
    int m_pending = 0;
};
