#pragma once

#include "AppFeature.h"
#include "BLEBatteryReader.h"
#include "DeviceBatteryRules.h"
#include "FeatureRegistry.h"
#include "KeyedListModel.h"
#include "ReceiverHIDReader.h"
#include "Scheduler.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class BluetoothBus;
class HidReceivers;
class LiveActivityCoordinator;

// The batteries of the user's wireless devices in one sorted list, joined from three sources:
// the Bluetooth devices BlueZ knows (with Battery1 levels), the LE reader and the receiver
// reader. A refresh every 60 s while started and a Bluetooth device is connected (nothing ticks
// otherwise: the receiver polls on its own), 1.5 s after a device connects and 0.5 s after one
// disconnects; the readers' updates and every Battery1 level BlueZ reports (appearing or
// changing, on any device) merge at once. The device connected last gets the "device.connect"
// notice at the first merge that knows its battery, however late BlueZ reports it, until it
// disconnects. A battery falling from above 20 % to 20 % or below flashes "device.low". A
// refresh reads the mirror and makes no bus call; a merge that changes nothing publishes nothing.
class DeviceBatteryManager : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Rows keyed by address: address, name, kind (raw text), symbol, level (-1 without one),
    // levelText, charge (ChargeState as int), left, right, caseLevel, single (null when absent).
    Q_PROPERTY(KeyedListModel *deviceList READ deviceList CONSTANT)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    using Kind = DeviceKind;
    using ChargeState = DeviceChargeState;
    using Device = DeviceRecord;

    static constexpr int lowThreshold = 20;
    static constexpr double refreshInterval = 60.0;
    static constexpr double connectDelay = 1.5;
    static constexpr double disconnectDelay = 0.5;

    DeviceBatteryManager(LiveActivityCoordinator *coordinator, BluetoothBus &bus, HidReceivers &receivers,
                         Scheduler &scheduler, QObject *parent = nullptr);
    ~DeviceBatteryManager() override;
    static DeviceBatteryManager *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<DeviceBatteryManager>(engine);
    }

    static QString normalize(const QString &text) { return DeviceRules::normalize(text); }
    static Kind kindFor(const QString &name, const std::optional<QString> &minor)
    {
        return DeviceRules::kindFor(name, minor);
    }
    static QString symbolFor(const QString &name, Kind kind) { return DeviceRules::symbolFor(name, kind); }
    static QString summaryText(const Device &device) { return DeviceRules::summaryText(device); }

    const QList<Device> &devices() const { return m_devices; }
    KeyedListModel *deviceList() const { return m_list; }
    bool isRunning() const { return m_started; }
    // How many times the sources were merged, and how many of those published the list.
    int mergeCount() const { return m_mergeCount; }
    int publishCount() const { return m_publishCount; }
    BLEBatteryReader &ble() { return m_ble; }
    ReceiverHIDReader &receiver() { return m_receiver; }

    // Idempotent: one timer, one set of subscriptions.
    void start() override;
    // Stops the readers, the timer and every delayed refresh; removes both notices and empties
    // the list. Nothing is published after it until the next start().
    void stop();
    void sleep() override { stop(); }
    void wake() override { start(); }
    void flush() override { stop(); }

    // The sources read again and merged (the timer's and the connection events' work).
    void refresh();

Q_SIGNALS:
    void devicesChanged();
    void isRunningChanged();

private:
    void merge();
    void publish(QList<Device> devices);
    void onProperties(const QString &path, const QString &interface, const QStringList &names);
    void onRemoved(const QString &path, const QStringList &interfaces);
    void onAdded(const QString &path, const QStringList &interfaces);
    void later(double seconds);
    void readerUpdated();
    // The 60 s refresh runs only while some Bluetooth device is connected.
    void updateTimer();

    LiveActivityCoordinator *m_coordinator;
    BluetoothBus &m_bus;
    Scheduler &m_scheduler;
    BLEBatteryReader m_ble;
    ReceiverHIDReader m_receiver;
    KeyedList<Device> *m_list;
    QList<Device> m_devices;
    QList<Device> m_scanned;
    std::optional<QString> m_pendingFlashAddress;
    bool m_started = false;
    TaskHandle m_refreshTimer;
    std::vector<TaskHandle> m_delayed;
    QList<QMetaObject::Connection> m_connections;
    // While a refresh reads the sources, reader updates wait for its own merge.
    bool m_refreshing = false;
    int m_mergeCount = 0;
    int m_publishCount = 0;
};
