#pragma once

#include "BluetoothBus.h"

#include <QDBusConnection>

class QDBusMessage;
class QDBusServiceWatcher;

// BlueZ on an injected connection (the system bus in the program, a private bus in tests). One
// subscription each to InterfacesAdded and InterfacesRemoved from org.bluez on any path, a
// property mirror of every object's interfaces passing on their changes, then one GetManagedObjects, answered asynchronously. A service watcher empties the
// mirror when bluetoothd leaves and loads the tree again when it returns; without the service
// the mirror is simply empty (the load never starts the service).
class BluezClient final : public BluetoothBus {
    Q_OBJECT
public:
    explicit BluezClient(QDBusConnection connection, QObject *parent = nullptr);
    ~BluezClient() override;

    void start() override;
    int callCount() const override { return m_calls; }
    void setConnected(const QString &path, bool connect, ConnectDone done) override;

private Q_SLOTS:
    void onInterfacesAdded(const QDBusMessage &message);
    void onInterfacesRemoved(const QDBusMessage &message);

private:
    void load();
    void serviceLeft();

    QDBusConnection m_connection;
    QDBusServiceWatcher *m_watcher = nullptr;
    bool m_started = false;
    // Bumped whenever the service leaves or a new load begins: an older answer is dropped.
    quint64 m_generation = 0;
    int m_calls = 0;
};
