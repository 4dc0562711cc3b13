#pragma once

#include "BluetoothBus.h"
#include "DeviceBatteryRules.h"
#include "FeatureRegistry.h"
#include "Scheduler.h"
#include "WatchToken.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The paired Bluetooth devices of every adapter, for the Bluetooth screen: which are connected
// and which speak LE, and a connect toggle for the classic ones. A refresh reads the BlueZ mirror
// (no bus call). While watched it refreshes every 30 s, 1.0 s after a device connects and 0.4 s
// after one disconnects (one subscription to the mirror, ended by stop()). A toggle calls
// Connect or Disconnect and refreshes 0.4 s after a success, at once after a failure.
class BluetoothManager : public QObject, public Watchable {
    Q_OBJECT
    Q_INTERFACES(Watchable)
    QML_ELEMENT
    QML_SINGLETON
    // Any adapter known to BlueZ (false without the service).
    Q_PROPERTY(bool hasAdapter READ hasAdapter NOTIFY devicesChanged)

public:
    struct BTDevice {
        // normalize(address)
        QString id;
        // Alias, trimmed.
        QString name;
        // Address exactly as BlueZ gives it: the device the toggle acts on.
        QString address;
        DeviceKind kind = DeviceKind::generic;
        bool connected = false;
        bool isBLE = false;
        friend bool operator==(const BTDevice &, const BTDevice &) = default;
    };

    static constexpr double refreshInterval = 30.0;
    static constexpr double connectDelay = 1.0;
    static constexpr double disconnectDelay = 0.4;
    static constexpr double toggleDelay = 0.4;

    BluetoothManager(BluetoothBus &bus, Scheduler &scheduler, QObject *parent = nullptr);
    ~BluetoothManager() override;
    static BluetoothManager *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<BluetoothManager>(engine);
    }

    const QList<BTDevice> &devices() const { return m_devices; }
    bool hasAdapter() const { return m_hasAdapter; }
    bool isStarted() const { return m_started; }
    int publishCount() const { return m_publishCount; }

    // One watcher more: the first starts the one timer and the one subscription and refreshes
    // at once.
    void start();
    // One watcher fewer: the last ends the timer and the subscription; the devices keep their
    // last value, and a toggle's pending refresh still runs.
    void stop();
    int watchers() const { return m_watchers; }
    [[nodiscard]] WatchToken watch() override { return WatchToken::of(this); }

    void refresh();
    // Connects a disconnected classic device or disconnects a connected one; LE devices and
    // addresses BlueZ does not know: nothing. Publishes nothing itself.
    void toggle(const BTDevice &device);
    // The same for the view, by the device's id.
    Q_INVOKABLE void toggle(const QString &id);

    // Upper-cased, only hexadecimal digits; the upper-cased text whole when none is left.
    static QString normalize(const QString &address);
    // The paired or connected devices of the mirror, connected first, then by name.
    static QList<BTDevice> parse(const BluetoothBus::Objects &objects);
    // No Class of Device (absent or 0), or a random address.
    static bool isBLE(const QVariantMap &device);

Q_SIGNALS:
    void devicesChanged();

private:
    void onProperties(const QString &path, const QString &interface, const QStringList &names);
    void later(double seconds);

    BluetoothBus &m_bus;
    Scheduler &m_scheduler;
    QList<BTDevice> m_devices;
    bool m_hasAdapter = false;
    bool m_started = false;
    int m_watchers = 0;
    TaskHandle m_timer;
    QMetaObject::Connection m_subscription;
    std::vector<TaskHandle> m_delayed;
    int m_publishCount = 0;
};
