#pragma once

#include "BluetoothBus.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// Batteries of connected Bluetooth LE devices (those offering the Battery Service or HID over
// GATT), as BlueZ reads them: Battery1.Percentage of each tracked device and its changes. One
// reading per device, keyed by its object path in first-seen order. While started it follows
// the mirror's signals; it never calls the bus itself.
class BLEBatteryReader : public QObject {
    Q_OBJECT
public:
    struct Reading {
        QString name;
        // As received, 0…255, not clamped.
        int level = 0;
        bool operator==(const Reading &) const = default;
    };

    explicit BLEBatteryReader(BluetoothBus &bus, QObject *parent = nullptr);
    ~BLEBatteryReader() override;

    // Called after each refresh, on every level received and on every disconnection.
    std::function<void()> onUpdate;

    // Begins following the mirror (idempotent); refreshes once an adapter is powered.
    void start();
    // Stops following and forgets every reading; onUpdate is not called.
    void stop();
    // Tracks the connected LE devices anew and reads their levels; nothing (and no onUpdate)
    // while stopped or while no adapter is powered.
    void refresh();

    bool isStarted() const { return m_started; }
    bool isPowered() const;
    // The first reading whose name equals `name` ignoring case.
    std::optional<int> level(const QString &name) const;
    const QList<std::pair<QString, Reading>> &readings() const { return m_readings; }
    const QSet<QString> &tracked() const { return m_tracked; }

    // A connected device offering 180F or 1812 (in any of the UUID forms BlueZ uses).
    static bool isLowEnergyBattery(const BluezObject &object);

private:
    void onProperties(const QString &path, const QString &interface, const QStringList &names);
    void onAdded(const QString &path, const QStringList &interfaces);
    void onRemoved(const QString &path, const QStringList &interfaces);
    void onReloaded();
    // Tracks or drops one device after a change; true when its reading changed.
    bool follow(const QString &path);
    bool readLevel(const QString &path);
    bool drop(const QString &path);
    void updated();

    BluetoothBus &m_bus;
    bool m_started = false;
    QSet<QString> m_tracked;
    QList<std::pair<QString, Reading>> m_readings;
    QList<QMetaObject::Connection> m_connections;
};
