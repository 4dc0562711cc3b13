/*
 * Exercises BluetoothManager in two ways: its static parsing functions on hand-built BlueZ object
 * trees, and a live manager driven by a fake bus and a hand-advanced clock. The live tests change
 * a property on the bus, advance the time and count devicesChanged signals to see when a refresh
 * ran. Connect calls wait in the fake bus until the test answers them, so events can be placed
 * between a request and its reply. Each start() counts as a watcher and needs its own stop().
 */
#include "BluetoothManager.h"
#include "FakeBluetoothBus.h"
#include "ManualScheduler.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
using BTDevice = BluetoothManager::BTDevice;

// One device object's Device1 properties.
QVariantMap device(const QString &address, const QString &alias, bool connected, bool paired = true,
                   std::optional<uint> cod = 0x240404, const QString &icon = {}, const QString &addressType = {})
{
    QVariantMap d{{QStringLiteral("Address"), address},
                  {QStringLiteral("Alias"), alias},
                  {QStringLiteral("Connected"), connected},
                  {QStringLiteral("Paired"), paired}};
    // Leaving the class out is a different input from a class of 0, so KindAndLowEnergy can test
    // the two separately.
    if (cod)
        d.insert(QStringLiteral("Class"), *cod);
    if (!icon.isEmpty())
        d.insert(QStringLiteral("Icon"), icon);
    // An empty argument means the property is missing, not present with empty text.
    if (!addressType.isEmpty())
        d.insert(QStringLiteral("AddressType"), addressType);
    return d;
}

// Both adapters are in every tree, whatever the device list holds. Giving the same path twice
// keeps the later properties.
BluetoothBus::Objects tree(const QList<std::pair<QString, QVariantMap>> &devices)
{
    BluetoothBus::Objects objects;
    objects[QStringLiteral("/org/bluez/hci0")].interfaces[Bluez::adapterInterface] = FakeBluetoothBus::adapter(true);
    objects[QStringLiteral("/org/bluez/hci1")].interfaces[Bluez::adapterInterface] = FakeBluetoothBus::adapter(true);
    for (const auto &[path, props] : devices)
        objects[path].interfaces[Bluez::deviceInterface] = props;
    return objects;
}

// The "+" marks a connected device, so one list comparison checks order, names and connection
// state together.
QStringList names(const QList<BTDevice> &devices)
{
    QStringList out;
    for (const BTDevice &d : devices)
        out << d.name + (d.connected ? QStringLiteral("+") : QString());
    return out;
}
}

TEST(BluetoothManagerParse, Normalize)
{
    // Hexadecimal digits survive in upper case and everything else goes: the colons here, and all
    // of "Mouse" but its final e below.
    EXPECT_EQ(BluetoothManager::normalize(QStringLiteral("aa:bb:cc:dd:ee:ff")), QStringLiteral("AABBCCDDEEFF"));
    EXPECT_EQ(BluetoothManager::normalize(QStringLiteral("Mouse")), QStringLiteral("E"));
    // "Tom" has no hexadecimal digit, so filtering would leave an empty id; the whole name in
    // upper case is used instead.
    EXPECT_EQ(BluetoothManager::normalize(QStringLiteral("Tom")), QStringLiteral("TOM"));
}

TEST(BluetoothManagerParse, ConnectedWinsAcrossAdaptersTrimsAndSorts)
{
    const auto devices = BluetoothManager::parse(tree({
        {"/org/bluez/hci0/dev_11", device("11:22:33:44:55:66", "  cable \n", false)},
        {"/org/bluez/hci0/dev_22", device("aa:bb:cc:dd:ee:01", "Beats", true)},
        // The same device on the second adapter, not connected there: the connected one stays.
        {"/org/bluez/hci1/dev_22", device("AA-BB-CC-DD-EE-01", "Beats (2)", false)},
        {"/org/bluez/hci0/dev_33", device("33:33:33:33:33:33", "apple", false)},
        // Known but neither paired nor connected: not listed.
        {"/org/bluez/hci0/dev_44", device("44:44:44:44:44:44", "Stranger", false, false)},
        // Connected without pairing: listed.
        {"/org/bluez/hci0/dev_55", device("55:55:55:55:55:55", "Zed", true, false)},
    }));
    // Six entries give four devices: the two Beats entries share an id and Stranger is dropped.
    // Connected devices come ahead of the others.
    EXPECT_EQ(names(devices), (QStringList{"Beats+", "Zed+", "apple", "cable"}));
    // Colons and dashes are both dropped, so the two spellings of this address meet in one id.
    EXPECT_EQ(devices.at(0).id, QStringLiteral("AABBCCDDEE01"));
    // The address keeps the winning entry's own spelling, unlike the id. toggle() depends on that
    // spelling.
    EXPECT_EQ(devices.at(0).address, QStringLiteral("aa:bb:cc:dd:ee:01"));
    EXPECT_EQ(devices.at(3).name, QStringLiteral("cable"));

    // Two entries with one id on the same standing: the later (in path order) wins.
    const auto later = BluetoothManager::parse(tree({
        {"/org/bluez/hci0/dev_1", device("AA:AA:AA:AA:AA:AA", "First", false)},
        {"/org/bluez/hci1/dev_1", device("aa:aa:aa:aa:aa:aa", "Second", false)},
    }));
    EXPECT_EQ(names(later), QStringList{"Second"});
}

TEST(BluetoothManagerParse, KindAndLowEnergy)
{
    // A missing or zero class means LE, even with a public address. With a nonzero class, the
    // random address type makes the difference.
    const struct {
        std::optional<uint> cod;
        const char *addressType;
        bool ble;
    } cases[] = {
        {std::nullopt, "", true},    {0, "public", true},        {0x240404, "", false},
        {0x240404, "public", false}, {0x240404, "random", true},
    };
    for (const auto &c : cases) {
        const auto d = device("11:11:11:11:11:11", "X", true, true, c.cod, {}, QString::fromLatin1(c.addressType));
        // In a failure message 99 stands for a missing class, to tell it from the 0 case.
        EXPECT_EQ(BluetoothManager::isBLE(d), c.ble) << c.cod.value_or(99) << c.addressType;
    }
    const auto devices = BluetoothManager::parse(tree({
        {"/a", device("01:01:01:01:01:01", "WH-1000XM5", true, true, 0x240404, "audio-headphones")},
        {"/b", device("02:02:02:02:02:02", "AirPods", true, true, 0x240418)},
        {"/c", device("03:03:03:03:03:03", "Speaker", true, true, 0x240414, "audio-card")},
    }));
    ASSERT_EQ(devices.size(), 3);
    // Sorting by name gives AirPods, Speaker, WH-1000XM5, so these indexes do not follow the order
    // of the paths.
    EXPECT_EQ(devices.at(0).kind, DeviceKind::airpods);
    EXPECT_EQ(devices.at(1).kind, DeviceKind::generic);
    EXPECT_EQ(devices.at(2).kind, DeviceKind::headphones);
}

class BluetoothManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Runs after the manager is built, so the manager first sees these devices in start(). The
        // mouse has no class, which makes it LE; Cans is classic and not connected.
        bus.load(tree({{cansPath, device("38:18:4C:AA:01:02", "Cans", false)},
                       {mousePath, device("F4:73:35:00:12:9A", "Mouse", true, true, std::nullopt)}}));
    }
    void setConnected(const QString &path, bool connected)
    {
        bus.change(path, Bluez::deviceInterface, {{QStringLiteral("Connected"), connected}});
    }
    const QString cansPath = QStringLiteral("/org/bluez/hci0/dev_38_18_4C_AA_01_02");
    const QString mousePath = QStringLiteral("/org/bluez/hci0/dev_F4_73_35_00_12_9A");
    // The manager keeps using the clock and the bus, so both are declared before it and destroyed
    // after it.
    ManualScheduler time;
    FakeBluetoothBus bus;
    BluetoothManager manager{bus, time};
    QSignalSpy published{&manager, &BluetoothManager::devicesChanged};
};

TEST_F(BluetoothManagerTest, RefreshesWhileWatchedOnTheTimerAndAfterConnections)
{
    manager.start();
    // The second start adds a watcher but neither publishes again nor adds a timer.
    manager.start();
    EXPECT_EQ(published.count(), 1);
    EXPECT_EQ(names(manager.devices()), (QStringList{"Mouse+", "Cans"}));
    EXPECT_TRUE(manager.hasAdapter());
    EXPECT_EQ(time.pendingCount(), 1) << "one timer";

    // A change the timer alone picks up.
    bus.change(cansPath, Bluez::deviceInterface, {{QStringLiteral("Alias"), QStringLiteral("Kans")}});
    // The period is 30 s: nothing at 29.9, a refresh at 30.0.
    time.advance(29.9);
    EXPECT_EQ(published.count(), 1);
    time.advance(0.1);
    EXPECT_EQ(published.count(), 2);
    // Unchanged: nothing published.
    time.advance(30);
    EXPECT_EQ(published.count(), 2);

    // A connection brings a refresh 1 s later. The periodic one last ran at 60 s and is not due
    // before 90, so it cannot be the cause.
    setConnected(cansPath, true);
    time.advance(0.99);
    EXPECT_EQ(published.count(), 2);
    time.advance(0.01);
    EXPECT_EQ(published.count(), 3);
    // A disconnection is picked up sooner, within 0.4 s.
    setConnected(cansPath, false);
    time.advance(0.4);
    EXPECT_EQ(published.count(), 4);
    EXPECT_EQ(bus.callCount(), 1) << "a refresh makes no bus call";

    // The last watcher gone: no timer, no subscription; the list stays.
    manager.stop();
    EXPECT_EQ(manager.watchers(), 1);
    manager.stop();
    EXPECT_FALSE(manager.isStarted());
    setConnected(cansPath, true);
    // Long enough for two periods and for a connection's delayed refresh, so an unchanged count
    // shows that neither is left.
    time.advance(60);
    EXPECT_EQ(published.count(), 4);
    EXPECT_EQ(time.pendingCount(), 0);
    EXPECT_EQ(manager.devices().size(), 2);
}

TEST_F(BluetoothManagerTest, ToggleCallsBluezAndRefreshesAfterTheAnswer)
{
    manager.start();
    // Copies, because a refresh can replace the manager's list. The connected mouse sorts ahead of
    // Cans.
    const BTDevice cans = manager.devices().at(1);
    const BTDevice mouse = manager.devices().at(0);
    ASSERT_EQ(cans.name, QStringLiteral("Cans"));
    ASSERT_TRUE(mouse.isBLE);

    manager.toggle(mouse);
    EXPECT_TRUE(bus.connectCalls.empty()) << "LE: nothing";
    BTDevice unknown = cans;
    // This spelling normalizes to the same id as Cans, so a match by id would wrongly let it
    // through.
    unknown.address = QStringLiteral("38:18:4c:aa:01:02");
    manager.toggle(unknown);
    EXPECT_TRUE(bus.connectCalls.empty()) << "only the exact address";

    manager.toggle(cans.id);
    ASSERT_EQ(bus.connectCalls.size(), 1u);
    EXPECT_EQ(bus.connectCalls.at(0).path, cansPath);
    EXPECT_TRUE(bus.connectCalls.at(0).connect);
    // BlueZ reports the connection before answering; nothing is published until a refresh.
    bus.change(cansPath, Bluez::deviceInterface, {{QStringLiteral("Connected"), true}}, {});
    // Stopping while the call is unanswered ends the periodic refresh, which leaves the answer to
    // bring the next one.
    manager.stop();
    bus.answerConnect(0, true);
    EXPECT_EQ(published.count(), 1);
    // After a successful answer the refresh waits 0.4 s: nothing at 0.39, published at 0.40.
    time.advance(0.39);
    EXPECT_EQ(published.count(), 1);
    time.advance(0.01);
    EXPECT_EQ(published.count(), 2) << "the toggle's refresh runs even when no longer watched";
    EXPECT_TRUE(manager.devices().at(0).connected);

    // A failure refreshes at once.
    manager.toggle(manager.devices().at(0));
    ASSERT_EQ(bus.connectCalls.size(), 2u);
    EXPECT_FALSE(bus.connectCalls.at(1).connect) << "connected: disconnect";
    bus.change(cansPath, Bluez::deviceInterface, {{QStringLiteral("Connected"), false}});
    bus.answerConnect(1, false);
    // No time passes between the answer and this check, so the refresh has to run inside the
    // answer itself.
    EXPECT_EQ(published.count(), 3);
}

TEST_F(BluetoothManagerTest, AReleasedManagerIsNeverCalled)
{
    // A second manager on the same bus and clock, so that it can be destroyed while a connect
    // call, a delayed refresh and the periodic timer are all outstanding.
    auto owned = std::make_unique<BluetoothManager>(bus, time);
    owned->start();
    owned->toggle(owned->devices().at(1));
    setConnected(cansPath, true);
    owned.reset();
    // The answer arrives after its manager is gone; a callback that still used the manager would
    // touch freed memory.
    bus.answerConnect(0, true);
    time.advance(60);
    EXPECT_EQ(time.pendingCount(), 0);
}

TEST_F(BluetoothManagerTest, NoServiceNoAdapter)
{
    // Replaces the tree from SetUp, adapters included.
    bus.load({});
    manager.start();
    EXPECT_FALSE(manager.hasAdapter());
    EXPECT_TRUE(manager.devices().isEmpty());
}
