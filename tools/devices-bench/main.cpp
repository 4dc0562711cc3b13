// A mock BlueZ (python3-dbusmock's bluez5 template) on a private bus with one adapter and 200
// devices, half of them connected, followed by BluezClient and a started DeviceBatteryManager.
// The mock then sends 1,000 RSSI PropertiesChanged signals, round robin over the devices, as
// discovery does. Prints: <CPU ms of this process from the first to the last signal received>
// <lists published meanwhile> <merges meanwhile>; both counts should be 0.
// usage: devices-bench
#include "BluezClient.h"
#include "DeviceBatteryManager.h"
#include "FakeHidReceivers.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <ctime>

namespace {
constexpr int deviceCount = 200;
constexpr int signalCount = 1000;

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

QString script(const QString &body)
{
    return QStringLiteral("import dbus, os\n"
                          "bus = dbus.bus.BusConnection(os.environ['HALYN_BUS'])\n"
                          "obj = lambda p: bus.get_object('org.bluez', p, introspect=False)\n"
                          "mock = dbus.Interface(obj('/'), 'org.bluez.Mock')\n"
                          "dm = lambda p: dbus.Interface(obj(p), 'org.freedesktop.DBus.Mock')\n"
                          "sv = lambda d: dbus.Dictionary(d, signature='sv')\n"
                          "paths = ['/org/bluez/hci0/dev_00_00_00_00_%02X_%02X' % (i // 256, i % 256) for i in range(")
           + QString::number(deviceCount) + QStringLiteral(")]\n") + body;
}

void start(QProcess &p, const QString &address, const QString &body)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HALYN_BUS"), address);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script(body)});
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    PrivateBus bus;
    if (!bus.isRunning())
        return 1;
    QProcess mock;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), bus.address());
    mock.setProcessEnvironment(env);
    mock.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                                                   QStringLiteral("--template"), QStringLiteral("bluez5")});
    QDBusConnection connection = bus.connect(QStringLiteral("devices-bench"));
    if (!waitFor([&] { return connection.interface()->isServiceRegistered(Bluez::service).value(); }, 20000))
        return 1;

    QProcess setup;
    start(setup, bus.address(),
          QStringLiteral("mock.AddAdapter('hci0', 'computer')\n"
                         "for i, p in enumerate(paths):\n"
                         "    mock.AddDevice('hci0', '00:00:00:00:%02X:%02X' % (i // 256, i % 256), 'Device %d' % i)\n"
                         "    dm(p).AddProperty('org.bluez.Device1', 'RSSI', dbus.Int16(-60))\n"
                         "    if i % 2 == 0:\n"
                         "        dm(p).UpdateProperties('org.bluez.Device1', sv({'Connected': True}))\n"));
    if (!setup.waitForFinished(120000) || setup.exitCode() != 0)
        return 1;

    BluezClient client(connection);
    ManualScheduler scheduler;
    LiveActivityCoordinator activities(scheduler);
    FakeHidReceivers receivers;
    DeviceBatteryManager manager(&activities, client, receivers, scheduler);
    manager.start();
    if (!waitFor([&] { return client.objects().size() >= deviceCount + 1; }, 20000))
        return 1;

    int received = 0;
    double firstCpu = 0;
    double lastCpu = 0;
    QObject::connect(&client, &BluetoothBus::propertiesChanged,
                     [&](const QString &, const QString &, const QStringList &names) {
                         if (!names.contains(QStringLiteral("RSSI")))
                             return;
                         if (received++ == 0)
                             firstCpu = cpuMs();
                         lastCpu = cpuMs();
                     });
    const int merges = manager.mergeCount();
    const int publishes = manager.publishCount();
    QProcess burst;
    start(burst, bus.address(),
          QStringLiteral("for n in range(") + QString::number(signalCount)
              + QStringLiteral("):\n"
                               "    dm(paths[n % len(paths)]).UpdateProperties('org.bluez.Device1', "
                               "sv({'RSSI': dbus.Int16(-40 - n % 50)}))\n"));
    if (!waitFor([&] { return received >= signalCount; }, 120000))
        return 1;
    burst.waitForFinished(10000);
    std::printf("%.1f %d %d\n", lastCpu - firstCpu, manager.publishCount() - publishes, manager.mergeCount() - merges);
    manager.stop();
    mock.kill();
    mock.waitForFinished(10000);
    return 0;
}
