// A UPower of our own on a private bus: a discharging battery and a line-power device, followed
// by BusUPowerClient and a started PowerMonitor. The service then sends 1,000 EnergyRate
// PropertiesChanged signals on the battery, as UPower does while the load moves, from a thread
// of its own. Prints: <CPU ms this process spent on them, the sending thread's own time taken
// out> <times the monitor published meanwhile>; the count should be 0.
// usage: power-bench
#include "BusUPowerClient.h"
#include "FakeUPowerClient.h"
#include "PowerMonitor.h"
#include "PrivateBus.h"
#include "SignalBurst.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>

#include <atomic>
#include <cstdio>

namespace {
constexpr int signalCount = 1000;
const QString batteryPath = QStringLiteral("/org/freedesktop/UPower/devices/battery_BAT0");
const QString acPath = QStringLiteral("/org/freedesktop/UPower/devices/line_power_AC");

// Answers EnumerateDevices and each device's GetAll.
class Service final : public QDBusVirtualObject {
public:
    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() == QLatin1String("EnumerateDevices"))
            return connection.send(message.createReply(
                QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(batteryPath), QDBusObjectPath(acPath)})));
        if (message.member() != QLatin1String("GetAll"))
            return false;
        QVariantMap properties;
        if (message.path() == batteryPath) {
            properties = FakeUPowerClient::battery(73.0, 2);
            properties.insert(QStringLiteral("EnergyRate"), 9.5);
        } else if (message.path() == acPath) {
            properties = FakeUPowerClient::linePower(false);
        } else {
            return connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
                                                            QStringLiteral("no such device")));
        }
        return connection.send(message.createReply(QVariant(properties)));
    }
};
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PrivateBus bus;
    if (!bus.isRunning())
        return 1;
    QDBusConnection upower = bus.connect(QStringLiteral("bench-upower"));
    Service service;
    if (!upower.registerVirtualObject(QStringLiteral("/"), &service, QDBusConnection::SubPath)
        || !upower.registerService(UPower::service))
        return 1;

    QDBusConnection connection = bus.connect(QStringLiteral("power-bench"));
    BusUPowerClient client(connection);
    FakeKeepAwakeLock lock;
    PowerMonitor monitor(client, lock);
    int published = 0;
    QObject::connect(&monitor, &PowerMonitor::changed, [&] { ++published; });
    monitor.start();
    if (!SignalBurst::waitFor([&] { return monitor.batteryPercent() == 73; }, 20000))
        return 1;

    std::atomic<int> received = 0;
    QObject::connect(&client, &UPowerClient::changed, [&] { ++received; });
    const int before = published;
    const std::optional<double> spent = SignalBurst::cpuMsWhileSending(
        [&] {
            for (int n = 0; n < signalCount; ++n) {
                QDBusMessage signal =
                    QDBusMessage::createSignal(batteryPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                               QStringLiteral("PropertiesChanged"));
                signal << UPower::deviceInterface << QVariantMap{{QStringLiteral("EnergyRate"), 9.5 + (n + 1) * 0.01}}
                       << QStringList();
                upower.send(signal);
            }
        },
        [&] { return received >= signalCount; });
    if (!spent)
        return 1;
    std::printf("%.1f %d\n", *spent, published - before);
    return 0;
}
