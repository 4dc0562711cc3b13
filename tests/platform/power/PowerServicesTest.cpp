/*
 * Runs the power classes against a private D-Bus bus, with DBusMock playing UPower, the power
 * profiles daemon and logind, and a small object playing the desktop's screen saver. Battery and
 * profile facts come from the bus through BusUPowerClient into PowerMonitor, and from there to
 * BatteryHealthStore. Keep-awake wishes go the other way, through DBusKeepAwakeLock to whichever
 * service accepts them. Answers and property changes arrive asynchronously, so a test changes a
 * mock, waits for the effect and then checks what must have stayed the same.
 */
#include "BackgroundRunner.h"
#include "BatteryHealthStore.h"
#include "BusUPowerClient.h"
#include "DBusMock.h"
#include "FakeUPowerClient.h"
#include "KeepAwakeLock.h"
#include "ManualScheduler.h"
#include "PowerMonitor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
const QString upowerName = QStringLiteral("org.freedesktop.UPower");
const QString devices = QStringLiteral("/org/freedesktop/UPower/devices/");

// org.freedesktop.ScreenSaver's inhibition, as a desktop offers it, counting calls.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    int inhibits = 0;
    QList<uint> released;
    QStringList reasons;

public Q_SLOTS:
    // The slots are exported as they stand, so their names and parameter types form the D-Bus
    // interface that callers see; renaming one breaks the call.
    uint Inhibit(const QString &application, const QString &reason)
    {
        ++inhibits;
        reasons << application + u':' + reason;
        // Cookies follow the count, 1001 and then 1002, so a test can tell which request a release
        // belongs to.
        return 1000 + uint(inhibits);
    }
    void UnInhibit(uint cookie) { released << cookie; }
};

// GoogleTest builds a new fixture for each test, so every test gets its own bus, and no service
// name or mock state carries over to the next.
class PowerServicesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        connection = bus.connect(QStringLiteral("halyn-power"));
        ASSERT_TRUE(connection.isConnected());
    }
    // A mock's name may take a moment to appear on the bus; waiting for it keeps the first call
    // from finding no service.
    bool registered(const QString &name)
    {
        return DBusMock::waitFor([&] { return connection.interface()->isServiceRegistered(name).value(); });
    }
    // logind's inhibitors, as "what:who:why:mode" texts.
    QStringList inhibitors()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
        const QDBusMessage reply = connection.call(call);
        QStringList out;
        // An error reply gives an empty list too, the same as logind holding no inhibitor.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return out;
        const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            list.beginStructure();
            // The fields must be taken in the order they were sent, so uid and pid are read
            // although the text leaves them out.
            list >> what >> who >> why >> mode >> uid >> pid;
            list.endStructure();
            out << QStringList{what, who, why, mode}.join(u':');
        }
        list.endArray();
        return out;
    }

    // Declared before the connection, so it is destroyed after it.
    PrivateBus bus;
    QDBusConnection connection{QString()};
};
}

TEST_F(PowerServicesTest, UPowerAndProfilesFollowedLive)
{
    DBusMock upower(bus, QStringLiteral("upower"));
    DBusMock profiles(bus, QStringLiteral("power_profiles_daemon"));
    ASSERT_TRUE(registered(upowerName));
    ASSERT_TRUE(registered(QStringLiteral("net.hadess.PowerProfiles")));
    ASSERT_TRUE(upower.run(QStringLiteral(
        "m = dbus.Interface(obj('org.freedesktop.UPower', '/org/freedesktop/UPower'), 'org.freedesktop.DBus.Mock')\n"
        "m.AddDischargingBattery('BAT0', 'Battery', 61.4, 3600)\n"
        "ac = m.AddAC('AC', 'Mains')\n"
        // Real line-power devices say what they are.
        "dm('org.freedesktop.UPower', ac).AddProperty('org.freedesktop.UPower.Device', 'Type', dbus.UInt32(1))\n")));

    BusUPowerClient client(connection);
    FakeKeepAwakeLock lock;
    PowerMonitor power(client, lock);
    QSignalSpy events(&power, &PowerMonitor::powerEvent);
    power.start();
    // Battery and mains are separate devices, so the wait asks for both. The 61.4 percent set
    // above is reported as 61.
    ASSERT_TRUE(DBusMock::waitFor([&] { return power.batteryPercent() == 61 && power.onACPower(); }));
    EXPECT_FALSE(power.isCharging());
    EXPECT_TRUE(client.internalBattery());
    ASSERT_TRUE(DBusMock::waitFor([&] { return client.activeProfile() == QStringLiteral("balanced"); }));
    EXPECT_FALSE(power.shouldReduceAnimations());
    // Learning the state at the start is no event; the count begins with the first change of
    // supply.
    EXPECT_EQ(events.count(), 0);

    // Unplugged: one event with the percent.
    ASSERT_TRUE(upower.run(QStringLiteral(
        "dm('org.freedesktop.UPower', '/org/freedesktop/UPower').SetDeviceProperties("
        "'/org/freedesktop/UPower/devices/AC', sv({'Online': dbus.Boolean(False, variant_level=1)}))\n")));
    ASSERT_TRUE(DBusMock::waitFor([&] { return events.count() == 1; }));
    EXPECT_EQ(events.at(0).at(0).value<PowerMonitor::PowerEvent>(), (PowerMonitor::PowerEvent{61, false}));
    // On battery, animations are reduced even though the profile is still "balanced".
    EXPECT_TRUE(power.shouldReduceAnimations());

    // Back on AC: animations follow the power-saver profile.
    ASSERT_TRUE(upower.run(QStringLiteral(
        "dm('org.freedesktop.UPower', '/org/freedesktop/UPower').SetDeviceProperties("
        "'/org/freedesktop/UPower/devices/AC', sv({'Online': dbus.Boolean(True, variant_level=1)}))\n")));
    ASSERT_TRUE(DBusMock::waitFor([&] { return events.count() == 2 && !power.shouldReduceAnimations(); }));
    ASSERT_TRUE(profiles.run(
        QStringLiteral("props('net.hadess.PowerProfiles', '/net/hadess/PowerProfiles').Set('net.hadess.PowerProfiles', "
                       "'ActiveProfile', 'power-saver')\n")));
    ASSERT_TRUE(DBusMock::waitFor([&] { return power.shouldReduceAnimations(); }));

    // The daemons leave: no battery, no profile, no crash.
    profiles.kill();
    ASSERT_TRUE(DBusMock::waitFor([&] { return !client.activeProfile() && !power.shouldReduceAnimations(); }));
    upower.kill();
    ASSERT_TRUE(DBusMock::waitFor([&] { return !power.batteryPercent(); }));
    // Still the two from unplugging and plugging in: neither the profile change nor the daemons
    // leaving counts as a power event.
    EXPECT_EQ(events.count(), 2);
}

// UPower as the daemon runs on a laptop: its display device (every battery as one, with no
// design energy, capacity or cycle count) beside the battery itself.
TEST_F(PowerServicesTest, BatteryHealthReadsTheBatteryNotTheDisplayDevice)
{
    DBusMock upower(bus, QStringLiteral("upower"));
    ASSERT_TRUE(registered(upowerName));
    // A full energy of 42 against a design energy of 50 is 84 percent, which agrees with the
    // Capacity given. The display device gets the same 61 percent but none of the health figures.
    ASSERT_TRUE(upower.run(QStringLiteral(
        "m = dm('org.freedesktop.UPower', '/org/freedesktop/UPower')\n"
        "bat = m.AddDischargingBattery('battery_BAT0', 'Battery', 61.0, 3600)\n"
        "b = dm('org.freedesktop.UPower', bat)\n"
        "for k, v in [('NativePath', dbus.String('BAT0')), ('EnergyFullDesign', dbus.Double(50.0)),\n"
        "             ('Capacity', dbus.Double(84.0)), ('ChargeCycles', dbus.Int32(312))]:\n"
        "    b.AddProperty('org.freedesktop.UPower.Device', k, v)\n"
        "m.SetDeviceProperties(bat, sv({'EnergyFull': dbus.Double(42.0, variant_level=1)}))\n"
        "m.SetupDisplayDevice(dbus.UInt32(2), dbus.UInt32(2), 61.0, 25.6, 42.0, 9.5, dbus.Int64(3600), dbus.Int64(0),\n"
        "                     True, 'battery-good-symbolic', dbus.UInt32(1))\n")));
    QTemporaryDir kernel;
    // The folder bears the battery's NativePath, BAT0, which links the kernel's files to the
    // UPower device. Its count of 277 differs from UPower's 312, so the result shows which source
    // was used.
    ASSERT_TRUE(QDir().mkpath(kernel.filePath(QStringLiteral("BAT0"))));
    QFile cycles(kernel.filePath(QStringLiteral("BAT0/cycle_count")));
    ASSERT_TRUE(cycles.open(QIODevice::WriteOnly));
    cycles.write("277\n");
    // Closed here so the text is flushed to disk before anything reads it.
    cycles.close();

    ManualScheduler time;
    BusUPowerClient client(connection);
    FakeKeepAwakeLock lock;
    auto runner = std::make_shared<ThreadPoolRunner>();
    PowerMonitor power(client, lock, PowerMonitor::KernelSupplies{time, runner, kernel.path()});
    BatteryHealthStore store(power, time);
    power.start();
    // Waits until the display device is known as well; otherwise the test could pass just because
    // there was no other device to pick.
    ASSERT_TRUE(DBusMock::waitFor(
        [&] { return client.devices().contains(UPower::displayDevicePath) && client.internalBattery(); }));
    store.setShown(true);
    ASSERT_TRUE(DBusMock::waitFor([&] { return store.info().cycleCount.has_value(); }));
    EXPECT_EQ(store.info().healthPercent, 84);
    EXPECT_EQ(store.info().cycleCount, 312);
    EXPECT_EQ(store.info().condition, QStringLiteral("Normal"));
    EXPECT_EQ(power.batteryPercent(), 61);

    // A cycle count UPower does not know (-1) comes from the kernel's BAT0.
    ASSERT_TRUE(upower.run(QStringLiteral(
        "dm('org.freedesktop.UPower', '/org/freedesktop/UPower').SetDeviceProperties("
        "'/org/freedesktop/UPower/devices/battery_BAT0', sv({'ChargeCycles': dbus.Int32(-1, variant_level=1)}))\n")));
    // The client must have seen the -1 before time moves on, or the refresh could still read 312.
    ASSERT_TRUE(DBusMock::waitFor([&] {
        return UPower::integer(client.internalBattery().value_or(QVariantMap()), QStringLiteral("ChargeCycles")) == -1;
    }));
    // The scheduler is driven by hand, so the store's next refresh comes when the test advances
    // the time by one interval.
    time.advance(BatteryHealthStore::interval);
    ASSERT_TRUE(DBusMock::waitFor([&] { return store.info().cycleCount == 277; }));
    EXPECT_EQ(store.info().healthPercent, 84);
    store.setShown(false);
}

TEST_F(PowerServicesTest, NoServicesMeansNoBatteryAndNoLock)
{
    BusUPowerClient client(connection);
    // The private bus serves as both connections the lock takes. No service is registered on it
    // here, so both the screen saver and logind requests fail.
    DBusKeepAwakeLock lock(connection, connection);
    PowerMonitor power(client, lock);
    power.start();
    power.setKeepAwake(true);
    // Wanted and refused (the bus answered every ask by then): off, and the views say why.
    ASSERT_TRUE(DBusMock::waitFor([&] { return lock.isRefused(); }));
    EXPECT_EQ(power.batteryPercent(), std::nullopt);
    EXPECT_FALSE(power.shouldReduceAnimations());
    EXPECT_EQ(power.keepAwakeAssertion(), 0u);
    EXPECT_FALSE(power.keepAwakeHeld());
    EXPECT_EQ(power.keepAwakeNote(), "Unavailable: neither the desktop's screen saver nor logind allows it");
    // Letting the wish go changes nothing about what this session offers: the reason stays.
    power.setKeepAwake(false);
    EXPECT_TRUE(lock.isRefused());
    EXPECT_FALSE(power.keepAwakeNote().isEmpty());

    // The X server's own screen saver suspended alone still keeps the display awake.
    FakeScreenSaverSuspend serverSaver;
    DBusKeepAwakeLock withServer(connection, connection, &serverSaver);
    withServer.setWanted(true);
    // Both bus requests fail again, yet the id is not 0: suspending the server's saver is enough
    // to count as holding the lock.
    ASSERT_TRUE(DBusMock::waitFor([&] { return withServer.id() != 0; }));
    EXPECT_TRUE(serverSaver.suspended);
    withServer.setWanted(false);
    EXPECT_FALSE(serverSaver.suspended);
}

TEST_F(PowerServicesTest, KeepAwakeOnTheScreenSaver)
{
    // The service gets a connection of its own, so requests cross the bus as they would from
    // another program. Its slots run from this thread's event loop, so a request gets its answer
    // once waitFor turns it.
    QDBusConnection service = bus.connect(QStringLiteral("halyn-screensaver"));
    FakeScreenSaver saver;
    // The object is registered before the name, so whoever sees the name can already call it.
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

    FakeScreenSaverSuspend serverSaver;
    DBusKeepAwakeLock lock(connection, connection, &serverSaver);
    lock.setWanted(true);
    // Asking again while the first request is under way must not send another: a single Inhibit is
    // counted below.
    lock.setWanted(true);
    ASSERT_TRUE(DBusMock::waitFor([&] { return lock.id() != 0; }));
    EXPECT_EQ(saver.inhibits, 1);
    EXPECT_FALSE(serverSaver.suspended) << "the desktop's service took the request: it tells the X server itself";
    EXPECT_EQ(saver.reasons, QStringList{"Halyn:Halyn is keeping your computer awake"});
    lock.setWanted(false);
    // The id drops to 0 at once, while the release still has to travel over the bus and is waited
    // for.
    EXPECT_EQ(lock.id(), 0u);
    ASSERT_TRUE(DBusMock::waitFor([&] { return saver.released.size() == 1; }));
    EXPECT_EQ(saver.released.at(0), 1001u);

    // Off while the request flies: released when the cookie arrives, never held.
    lock.setWanted(true);
    lock.setWanted(false);
    ASSERT_TRUE(DBusMock::waitFor([&] { return saver.released.size() == 2; }));
    EXPECT_EQ(saver.inhibits, 2);
    EXPECT_EQ(saver.released.at(1), 1002u);
    EXPECT_EQ(lock.id(), 0u);
    service.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
}

TEST_F(PowerServicesTest, KeepAwakeFallsBackToLogindIdleOnly)
{
    DBusMock logind(bus, QStringLiteral("logind"));
    ASSERT_TRUE(registered(QStringLiteral("org.freedesktop.login1")));
    // logind's inhibitor does not reach the X server's own screen saver: it is suspended too.
    FakeScreenSaverSuspend serverSaver;
    DBusKeepAwakeLock lock(connection, connection, &serverSaver);
    // Nobody owns the screen saver's name on this bus, so the request ends up at logind.
    lock.setWanted(true);
    ASSERT_TRUE(DBusMock::waitFor([&] { return lock.id() != 0; }));
    // Just "idle" is blocked, so suspending the machine by hand or by closing the lid is not held
    // up by this inhibitor.
    EXPECT_EQ(inhibitors(), QStringList{"idle:Halyn:Halyn is keeping your computer awake:block"});
    EXPECT_TRUE(serverSaver.suspended);
    lock.setWanted(false);
    EXPECT_FALSE(serverSaver.suspended);
    // A logind inhibitor lasts as long as its file descriptor stays open, and logind notices the
    // closing a little later, hence the wait.
    ASSERT_TRUE(DBusMock::waitFor([&] { return inhibitors().isEmpty(); }));

    // Off in flight: the inhibitor is let go as it arrives.
    const QString manager = QStringLiteral("dm('org.freedesktop.login1', '/org/freedesktop/login1')");
    // Forgets the Inhibit call of the first round, so the search below can match just the new one.
    ASSERT_TRUE(logind.run(manager + QStringLiteral(".ClearCalls()\n")));
    lock.setWanted(true);
    lock.setWanted(false);
    // Waits until logind has logged the request. Without this, the empty list checked next could
    // simply mean that the request had not arrived yet. The script exits with 0 once an Inhibit
    // call is found.
    ASSERT_TRUE(DBusMock::waitFor([&] {
        return logind.run(
            QStringLiteral("import sys\nsys.exit(0 if any(c[1] == 'Inhibit' for c in %1.GetCalls()) else 1)\n")
                .arg(manager));
    }));
    ASSERT_TRUE(DBusMock::waitFor([&] { return inhibitors().isEmpty(); }));
    EXPECT_EQ(lock.id(), 0u);
    EXPECT_FALSE(serverSaver.suspended) << "never suspended for a wish gone before the answer";
}

#include "PowerServicesTest.moc"
