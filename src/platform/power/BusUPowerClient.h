#pragma once

#include "UPowerClient.h"

#include <QDBusConnection>

#include <array>

class DBusPropertyMirror;
class QDBusMessage;

// UPower and power-profiles-daemon on an injected connection (the system bus in the program, a
// private bus in tests). One property mirror per service (UPower's devices on any path, each
// profile name), plus UPower's DeviceAdded and DeviceRemoved; then one EnumerateDevices and one
// GetAll per device, all answered asynchronously. Service watchers empty the mirror when a service leaves and load
// it again when it returns. The profile comes from net.hadess.PowerProfiles, else from its newer
// name org.freedesktop.UPower.PowerProfiles.
class BusUPowerClient final : public UPowerClient {
    Q_OBJECT
public:
    explicit BusUPowerClient(QDBusConnection connection, QObject *parent = nullptr);
    ~BusUPowerClient() override;

    void start() override;
    void reload() override;
    int callCount() const override;

private Q_SLOTS:
    void onDeviceAdded(const QDBusMessage &message);
    void onDeviceRemoved(const QDBusMessage &message);

private:
    void loadDevices();
    void loadProfile(int nameIndex);
    void deviceRead(const QString &path, const std::optional<QVariantMap> &properties);
    void profileRead(int nameIndex, const std::optional<QString> &profile);

    QDBusConnection m_connection;
    DBusPropertyMirror *m_devices = nullptr;
    std::array<DBusPropertyMirror *, 2> m_profiles{};
    bool m_started = false;
    // Bumped by every load and whenever UPower leaves: older answers are dropped.
    quint64 m_generation = 0;
    int m_calls = 0;
    // Devices of the load in progress, and how many answers it still waits for.
    Devices m_loading;
    int m_pending = 0;
};
