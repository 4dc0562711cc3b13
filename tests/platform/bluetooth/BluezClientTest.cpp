/*
 * Drives the Bluetooth classes against a mock BlueZ process on a private bus, so signals and
 * replies cross a real D-Bus connection. A test scripts the mock through run(), then polls with
 * waitFor until the change shows in the client's object mirror or in the manager built on it.
 * Delays run on a ManualScheduler that the test moves by hand, while bus traffic takes real time.
 * A change therefore has to be awaited before virtual time is advanced past a delay that it
 * starts.
 */
#include "BluetoothManager.h"
#include "BluetoothRows.h"
#include "BluezClient.h"
#include "DBusMock.h"
#include "DeviceBatteryManager.h"
#include "DeviceFlash.h"
#include "FakeHidReceivers.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "PrivateBus.h"

#include <QDBusConnectionInterface>
#include <gtest/gtest.h>

namespace {
// Object paths as the mock forms them: the adapter's path, then the address with underscores for
// colons. The address 11:22:33:44:55:66 given to AddDevice is found under
// .../dev_11_22_33_44_55_66.
const QString adapter = QStringLiteral("/org/bluez/hci0");
const QString cans = adapter + QStringLiteral("/dev_11_22_33_44_55_66");
const QString pen = adapter + QStringLiteral("/dev_AA_BB_CC_DD_EE_01");

// python-dbusmock's BlueZ on the test's own bus.
class MockBluez : public DBusMock {
public:
    explicit MockBluez(const PrivateBus &bus) : DBusMock(bus, QStringLiteral("bluez5")) {}
    // DBusMock's scripts, with `bz` (BlueZ's bus name) and `mock` (org.bluez.Mock on /) at hand.
    bool run(const QString &code) const
    {
        // The prelude ends in a newline, so the caller's Python starts on a line of its own. No
        // placeholders are filled here: %1 and the like must be replaced before the call.
        return DBusMock::run(QStringLiteral("bz = 'org.bluez'\n"
                                            "mock = dbus.Interface(obj(bz, '/'), 'org.bluez.Mock')\n")
                             + code);
    }
    // Adds Battery1 to a device and tells the clients, as bluetoothd does.
    bool addBattery(const QString &path, int percent)
    {
        // AddProperties gives the mock's object the new interface; the InterfacesAdded signal,
        // sent from / as the object manager, is what carries it to a client that already holds the
        // tree. Both numbered markers occur twice and each arg() fills every copy. The level is
        // sent as a D-Bus byte, so it has to lie in 0 to 255.
        return run(
            QStringLiteral("dm(bz, '%1').AddProperties('org.bluez.Battery1', sv({'Percentage': dbus.Byte(%2)}))\n"
                           "dm(bz, '/').EmitSignal('org.freedesktop.DBus.ObjectManager', 'InterfacesAdded', "
                           "'oa{sa{sv}}', [dbus.ObjectPath('%1'), dbus.Dictionary({'org.bluez.Battery1': "
                           "dbus.Dictionary({'Percentage': dbus.Byte(%2)}, signature='sv')}, signature='sa{sv}')], "
                           "signature='sssav')\n")
                .arg(path)
                .arg(percent));
    }
};

// Gives each test its own bus, mock and adapter hci0, so nothing a test adds or kills reaches the
// next one.
class BluezClientTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        connection = bus.connect(QStringLiteral("halyn-bluez"));
        ASSERT_TRUE(connection.isConnected());
        // The mock is a separate process, and its name may appear on the bus some time after the
        // constructor returns. The scripted calls below need that name to have an owner.
        ASSERT_TRUE(
            DBusMock::waitFor([&] { return connection.interface()->isServiceRegistered(Bluez::service).value(); }));
        ASSERT_TRUE(mock->run(QStringLiteral("mock.AddAdapter('hci0', 'computer')\n")));
    }

    // Declared before the mock, which is built from it and so is also destroyed before it.
    PrivateBus bus;
    std::unique_ptr<MockBluez> mock = std::make_unique<MockBluez>(bus);
    // QDBusConnection has no default constructor, so it holds an unnamed connection until SetUp
    // assigns the real one.
    QDBusConnection connection{QString()};
};
}

TEST_F(BluezClientTest, MirrorsTheTree)
{
    // Added before the client exists, so this device has to come from the initial load and not
    // from a signal.
    ASSERT_TRUE(mock->run(QStringLiteral("mock.AddDevice('hci0', '11:22:33:44:55:66', 'Cans')\n")));
    BluezClient client(connection);
    int reloads = 0;
    QObject::connect(&client, &BluetoothBus::reloaded, [&] { ++reloads; });
    // Starting twice must neither load twice nor subscribe twice: the reload count and the call
    // count both stay at 1.
    client.start();
    client.start();
    ASSERT_TRUE(DBusMock::waitFor([&] { return reloads == 1; }));
    EXPECT_EQ(client.callCount(), 1);
    ASSERT_TRUE(client.objects().contains(adapter));
    EXPECT_EQ(client.objects().value(adapter).property(Bluez::adapterInterface, QStringLiteral("Powered")), true);
    EXPECT_EQ(client.objects().value(cans).property(Bluez::deviceInterface, QStringLiteral("Alias")),
              QStringLiteral("Cans"));
    EXPECT_EQ(Bluez::texts(client.objects().value(cans).property(Bluez::deviceInterface, QStringLiteral("UUIDs"))),
              QStringList());

    // Adds, changes and removes arrive as signals, without another call.
    ASSERT_TRUE(mock->run(QStringLiteral("mock.AddDevice('hci0', 'AA:BB:CC:DD:EE:01', 'Pen')\n")));
    ASSERT_TRUE(DBusMock::waitFor([&] { return client.objects().contains(pen); }));
    ASSERT_TRUE(mock->addBattery(pen, 64));
    ASSERT_TRUE(DBusMock::waitFor([&] { return client.objects().value(pen).has(Bluez::batteryInterface); }));
    EXPECT_EQ(
        Bluez::integer(client.objects().value(pen).property(Bluez::batteryInterface, QStringLiteral("Percentage"))),
        64);
    ASSERT_TRUE(mock->run(
        QStringLiteral("dm(bz, '%1').UpdateProperties('org.bluez.Device1', sv({'Alias': 'Kans'}))\n").arg(cans)));
    // The path was in the mirror already, so only the new value shows that the signal has arrived.
    ASSERT_TRUE(DBusMock::waitFor([&] {
        return client.objects().value(cans).property(Bluez::deviceInterface, QStringLiteral("Alias"))
               == QStringLiteral("Kans");
    }));
    ASSERT_TRUE(mock->run(
        QStringLiteral("dbus.Interface(obj(bz, '%1'), 'org.bluez.Adapter1').RemoveDevice(dbus.ObjectPath('%2'))\n")
            .arg(adapter, cans)));
    ASSERT_TRUE(DBusMock::waitFor([&] { return !client.objects().contains(cans); }));
    // Still the one call of the initial load, so the add, the battery, the rename and the removal
    // all came as signals. None of them counts as a reload either.
    EXPECT_EQ(client.callCount(), 1);
    EXPECT_EQ(reloads, 1);

    // The service leaves: the mirror empties. It comes back: the tree loads again.
    mock->kill();
    ASSERT_TRUE(DBusMock::waitFor([&] { return client.objects().isEmpty() && reloads == 2; }));
    // The new mock is built before the assignment destroys the old one, so the old process must
    // already be gone for the name to be free.
    mock = std::make_unique<MockBluez>(bus);
    ASSERT_TRUE(DBusMock::waitFor([&] { return connection.interface()->isServiceRegistered(Bluez::service).value(); }));
    // A path the mirror never held, so finding it cannot be a leftover of the first load. The
    // client was not started again.
    ASSERT_TRUE(mock->run(QStringLiteral("mock.AddAdapter('hci1', 'computer')\n")));
    ASSERT_TRUE(DBusMock::waitFor([&] { return client.objects().contains(QStringLiteral("/org/bluez/hci1")); }));
}

TEST_F(BluezClientTest, BatteriesAndNoticesFromBluez)
{
    // Only the pen is connected. Both devices get a battery below, so the list of one that follows
    // shows that a level alone does not list a device.
    ASSERT_TRUE(
        mock->run(QStringLiteral("mock.AddDevice('hci0', '11:22:33:44:55:66', 'Cans')\n"
                                 "mock.AddDevice('hci0', 'AA:BB:CC:DD:EE:01', 'Pen')\n"
                                 "dm(bz, '%1').UpdateProperties('org.bluez.Device1', sv({'Connected': True, "
                                 "'UUIDs': dbus.Array(['0000180f-0000-1000-8000-00805f9b34fb'], signature='s'), "
                                 "'Icon': 'input-mouse'}))\n")
                      .arg(pen)));
    ASSERT_TRUE(mock->addBattery(cans, 80));
    ASSERT_TRUE(mock->addBattery(pen, 21));

    BluezClient client(connection);
    ManualScheduler scheduler;
    LiveActivityCoordinator activities(scheduler);
    FakeHidReceivers receivers;
    DeviceBatteryManager manager(&activities, client, receivers, scheduler);
    // Gives nullopt when no activity has the id, which keeps "no notice" apart from a notice with
    // empty text.
    const auto notice = [&](const QString &id) -> std::optional<QString> {
        for (const LiveActivity &a : activities.activities()) {
            if (a.id == id)
                return a.trailing.properties.value(QStringLiteral("text")).toString();
        }
        return std::nullopt;
    };
    // The test does not start the client itself; the devices arriving below depend on this call
    // alone.
    manager.start();
    ASSERT_TRUE(DBusMock::waitFor([&] { return manager.devices().size() == 1; }));
    EXPECT_EQ(manager.devices().first().name, QStringLiteral("Pen"));
    EXPECT_EQ(manager.devices().first().single, 21);

    // A device connecting with its battery known: the notice 1.5 s later.
    ASSERT_TRUE(mock->run(QStringLiteral("mock.ConnectDevice('hci0', '11:22:33:44:55:66')\n")));
    // The connection has to reach the mirror before virtual time moves, or the 1.4 s could pass
    // before the delay has begun.
    ASSERT_TRUE(DBusMock::waitFor([&] {
        return client.objects().value(cans).property(Bluez::deviceInterface, QStringLiteral("Connected")) == true;
    }));
    // 1.4 s and then 0.1 s pin the delay from both sides: nothing just before 1.5 s, the notice at
    // it.
    scheduler.advance(1.4);
    EXPECT_EQ(notice(DeviceFlash::connectId), std::nullopt);
    scheduler.advance(0.1);
    EXPECT_EQ(notice(DeviceFlash::connectId), QStringLiteral("80%"));
    EXPECT_EQ(manager.devices().size(), 2);

    // The LE device's level falls to 20: at once.
    ASSERT_TRUE(mock->run(
        QStringLiteral("dm(bz, '%1').UpdateProperties('org.bluez.Battery1', sv({'Percentage': dbus.Byte(20)}))\n")
            .arg(pen)));
    // Virtual time is not advanced here, so a notice that waited on the scheduler would never
    // show. The level goes from 21 to 20, a single point.
    ASSERT_TRUE(DBusMock::waitFor([&] { return notice(DeviceFlash::lowId).has_value(); }));
    EXPECT_EQ(notice(DeviceFlash::lowId), QStringLiteral("20%"));

    // bluetoothd goes: its devices leave the list.
    mock->kill();
    ASSERT_TRUE(DBusMock::waitFor([&] { return manager.devices().isEmpty(); }));
    manager.stop();
}

TEST_F(BluezClientTest, TheBluetoothScreenConnectsThroughBluez)
{
    ASSERT_TRUE(mock->run(QStringLiteral("mock.AddDevice('hci0', '11:22:33:44:55:66', 'Cans')\n"
                                         "mock.PairDevice('hci0', '11:22:33:44:55:66', 0x240404)\n"
                                         // A classic device: the template keeps the Class it added.
                                         "dm(bz, '%1').UpdateProperties('org.bluez.Device1', "
                                         "sv({'Class': dbus.UInt32(0x240404)}))\n")
                              .arg(cans)));
    BluezClient client(connection);
    client.start();
    ManualScheduler time;
    BluetoothManager manager(client, time);
    BluetoothRows rows;
    rows.setBluetooth(&manager);
    WatchToken watch = manager.watch();
    // The tree arrives in real time but the refresh runs on virtual time, so every poll moves the
    // clock by one interval.
    ASSERT_TRUE(DBusMock::waitFor([&] {
        time.advance(BluetoothManager::refreshInterval);
        return manager.devices().size() == 1;
    }));
    // Hides the path constant of the same name from here on. It is a copy, so toggle() below gets
    // the device as it was before connecting.
    const BluetoothManager::BTDevice cans = manager.devices().at(0);
    EXPECT_FALSE(cans.connected);
    EXPECT_FALSE(cans.isBLE);
    ASSERT_EQ(rows.otherRows()->count(), 1);
    EXPECT_EQ(rows.otherRows()->get(0).value(QStringLiteral("pillText")), QStringLiteral("Connect"));

    const int calls = client.callCount();
    manager.toggle(cans);
    // Checked right after toggle(), before any waiting: the click makes exactly one call at once.
    EXPECT_EQ(client.callCount(), calls + 1);
    // The mock connects and answers; the refresh 0.4 s later shows it.
    ASSERT_TRUE(DBusMock::waitFor([&] {
        // The list is tested for emptiness first because at(0) needs an element, and a refresh may
        // come before the answer.
        time.advance(0.4);
        return !manager.devices().isEmpty() && manager.devices().at(0).connected;
    }));
    ASSERT_EQ(rows.connectedRows()->count(), 1);
    EXPECT_EQ(rows.connectedRows()->get(0).value(QStringLiteral("statusText")), QStringLiteral("Connected"));
    EXPECT_EQ(rows.connectedRows()->get(0).value(QStringLiteral("pillText")), QStringLiteral("Disconnect"));

    // The service leaves: no adapter, the screen says so.
    mock->kill();
    ASSERT_TRUE(DBusMock::waitFor([&] {
        time.advance(BluetoothManager::refreshInterval);
        return !manager.hasAdapter();
    }));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(rows.emptyTitle(), QStringLiteral("Bluetooth Unavailable"));
}
