// A BlueZ of our own on a private bus: one adapter and 200 devices (half connected, a quarter
// with Battery1), followed by BluezClient and a started DeviceBatteryManager. The service then
// sends 1,000 RSSI PropertiesChanged signals, round robin over the devices, as discovery does,
// from a thread of its own. Prints: <CPU ms this process spent on them, the sending thread's
// own time taken out> <lists published meanwhile> <merges meanwhile>; both counts should be 0.
// usage: devices-bench
#include "BluezClient.h"
#include "DeviceBatteryManager.h"
#include "FakeHidReceivers.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "PrivateBus.h"
#include "SignalBurst.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>

#include <atomic>
#include <cstdio>

using Interfaces = QMap<QString, QVariantMap>;
using Tree = QMap<QDBusObjectPath, Interfaces>;
// Declaring the nested maps as metatypes lets a QVariant hold them; D-Bus can carry them only
// after the registration at the top of main.
Q_DECLARE_METATYPE(Interfaces)
Q_DECLARE_METATYPE(Tree)

namespace {
constexpr int deviceCount = 200;
constexpr int signalCount = 1000;

QString devicePath(int i)
{
    // The index is padded to four hex digits, so device 199 ends in 00c7. The Address property
    // uses the same digits.
    return QStringLiteral("/org/bluez/hci0/dev_00_00_00_00_%1").arg(i, 4, 16, QLatin1Char('0'));
}

// Answers GetManagedObjects on "/" with the whole tree.
class Service final : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        // Returning false marks every other call as unhandled.
        if (message.member() != QLatin1String("GetManagedObjects"))
            return false;
        Tree tree;
        tree.insert(QDBusObjectPath(QStringLiteral("/org/bluez/hci0")),
                    {{Bluez::adapterInterface, {{QStringLiteral("Powered"), true}}}});
        // Even indexes are connected and multiples of four have a battery, so each of the 50
        // devices with a battery is also a connected one. Percentages stay within 50 to 98: device
        // 48 gives 50 + 48, device 196 gives 50 + 46.
        for (int i = 0; i < deviceCount; ++i) {
            // The qint16 and uchar casts here and below fix the D-Bus types (INT16 and BYTE); a
            // plain int would go out as INT32.
            Interfaces device{
                {Bluez::deviceInterface,
                 {{QStringLiteral("Address"), QStringLiteral("00:00:00:00:%1").arg(i, 4, 16, QLatin1Char('0'))},
                  {QStringLiteral("Alias"), QStringLiteral("Device %1").arg(i)},
                  {QStringLiteral("Connected"), i % 2 == 0},
                  {QStringLiteral("Icon"), QStringLiteral("input-mouse")},
                  {QStringLiteral("RSSI"), QVariant::fromValue(qint16(-60))},
                  {QStringLiteral("UUIDs"), QStringList()}}}};
            if (i % 4 == 0)
                device.insert(Bluez::batteryInterface,
                              {{QStringLiteral("Percentage"), QVariant::fromValue(uchar(50 + i % 50))}});
            tree.insert(QDBusObjectPath(devicePath(i)), device);
        }
        return connection.send(message.createReply(QVariant::fromValue(tree)));
    }
};
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The inner map comes first because the signature of Tree is built from that of Interfaces.
    qDBusRegisterMetaType<Interfaces>();
    qDBusRegisterMetaType<Tree>();
    PrivateBus bus;
    if (!bus.isRunning())
        return 1;
    QDBusConnection bluez = bus.connect(QStringLiteral("bench-bluez"));
    Service service;
    // The object is registered before the name, so whoever sees the name appear can already get an
    // answer from "/".
    if (!bluez.registerVirtualObject(QStringLiteral("/"), &service) || !bluez.registerService(Bluez::service))
        return 1;

    QDBusConnection connection = bus.connect(QStringLiteral("devices-bench"));
    BluezClient client(connection);
    ManualScheduler scheduler;
    LiveActivityCoordinator activities(scheduler);
    FakeHidReceivers receivers;
    // Declared after everything it is given, the manager is destroyed before any of it.
    DeviceBatteryManager manager(&activities, client, receivers, scheduler);
    manager.start();
    // 201 objects are expected: the adapter and 200 devices. Starting earlier would mix the work
    // of loading the tree into the measurement.
    if (!SignalBurst::waitFor([&] { return client.objects().size() == deviceCount + 1; }, 20000))
        return 1;

    std::atomic<int> received = 0;
    // Without a context object the lambda runs on the thread that emits the signal, hence the
    // atomic counter.
    QObject::connect(&client, &BluetoothBus::propertiesChanged,
                     [&](const QString &, const QString &, const QStringList &names) {
                         if (names.contains(QStringLiteral("RSSI")))
                             ++received;
                     });
    // Both counters have already moved during loading; these baselines are subtracted before
    // printing.
    const int merges = manager.mergeCount();
    const int publishes = manager.publishCount();
    const std::optional<double> spent = SignalBurst::cpuMsWhileSending(
        [&] {
            for (int n = 0; n < signalCount; ++n) {
                // Each device gets five signals. The value drops by one per round, from -40 for n
                // = 0 to 199 down to -44 for n = 800 to 999, so every signal carries a real
                // change, the first one from -60.
                QDBusMessage signal = QDBusMessage::createSignal(devicePath(n % deviceCount),
                                                                 QStringLiteral("org.freedesktop.DBus.Properties"),
                                                                 QStringLiteral("PropertiesChanged"));
                signal << Bluez::deviceInterface
                       << QVariantMap{{QStringLiteral("RSSI"),
                                       QVariant::fromValue(qint16(-40 - (n / deviceCount) % 50))}}
                       << QStringList();
                bluez.send(signal);
            }
        },
        [&] { return received >= signalCount; });
    // No value means no measurement, so nothing is printed and the exit status is 1.
    if (!spent)
        return 1;
    std::printf("%.1f %d %d\n", *spent, manager.publishCount() - publishes, manager.mergeCount() - merges);
    manager.stop();
    return 0;
}
