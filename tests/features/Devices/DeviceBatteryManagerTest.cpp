#include "DeviceBatteryManager.h"
#include "DeviceFlash.h"
#include "FakeBluetoothBus.h"
#include "FakeHidReceivers.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
using Device = DeviceBatteryManager::Device;
using Charge = DeviceBatteryManager::ChargeState;

const QString adapterPath = QStringLiteral("/org/bluez/hci0");

QString pathOf(const QString &address)
{
    return adapterPath + QStringLiteral("/dev_") + QString(address).replace(u':', u'_');
}

class DeviceBatteryManagerTest : public testing::Test {
protected:
    void SetUp() override { bus.add(adapterPath, {{Bluez::adapterInterface, FakeBluetoothBus::adapter(true)}}); }

    // A classic device (no LE services), with a Battery1 level when given.
    void classic(const QString &address, const QString &alias, std::optional<int> level, bool connected = true,
                 const QString &icon = {})
    {
        QMap<QString, QVariantMap> interfaces{
            {Bluez::deviceInterface, FakeBluetoothBus::device(address, alias, connected, icon)}};
        if (level)
            interfaces.insert(Bluez::batteryInterface, FakeBluetoothBus::battery(*level));
        bus.add(pathOf(address), interfaces);
    }
    void lowEnergy(const QString &address, const QString &alias, std::optional<int> level)
    {
        QMap<QString, QVariantMap> interfaces{
            {Bluez::deviceInterface, FakeBluetoothBus::device(address, alias, true, QStringLiteral("input-mouse"),
                                                              {FakeBluetoothBus::batteryService()})}};
        if (level)
            interfaces.insert(Bluez::batteryInterface, FakeBluetoothBus::battery(*level));
        bus.add(pathOf(address), interfaces);
    }
    void setLevel(const QString &address, int level)
    {
        bus.change(pathOf(address), Bluez::batteryInterface,
                   {{QStringLiteral("Percentage"), QVariant::fromValue(uchar(level))}});
    }
    void setConnected(const QString &address, bool connected)
    {
        bus.change(pathOf(address), Bluez::deviceInterface, {{QStringLiteral("Connected"), connected}});
    }
    // A device behind the receiver: battery, type and name answered in full.
    void receiverDevice(int slot, const QByteArray &name, int level, int chargeCode, int type)
    {
        ASSERT_TRUE(receivers.last);
        const auto send = [&](QByteArray head, QByteArray rest = {}) {
            QByteArray r = head + rest;
            r.resize(20, '\0');
            receivers.last->answer(r);
        };
        const char s = char(slot);
        send(QByteArray("\x11") + s + QByteArray("\x00\x0d\x06", 3));
        send(QByteArray("\x11") + s + QByteArray("\x00\x0e\x04", 3));
        send(QByteArray("\x11") + s + QByteArray("\x06\x1d", 2), QByteArray(1, char(level)) + '\0' + char(chargeCode));
        send(QByteArray("\x11") + s + QByteArray("\x04\x2c", 2), QByteArray(1, char(type)));
        send(QByteArray("\x11") + s + QByteArray("\x04\x0c", 2), QByteArray(1, char(name.size())));
        send(QByteArray("\x11") + s + QByteArray("\x04\x1c", 2), name);
    }
    QStringList names() const
    {
        QStringList list;
        for (const Device &d : manager.devices())
            list << d.name;
        return list;
    }
    const Device *find(const QString &name) const
    {
        for (const Device &d : manager.devices()) {
            if (d.name == name)
                return &d;
        }
        return nullptr;
    }
    // The text of the shown notice with this id, or none.
    std::optional<QString> notice(const QString &id) const
    {
        for (const LiveActivity &a : activities.activities()) {
            if (a.id == id)
                return a.trailing.properties.value(QStringLiteral("text")).toString();
        }
        return std::nullopt;
    }

    ManualScheduler scheduler;
    LiveActivityCoordinator activities{scheduler};
    FakeBluetoothBus bus;
    FakeHidReceivers receivers;
    DeviceBatteryManager manager{&activities, bus, receivers, scheduler};
};
}

TEST_F(DeviceBatteryManagerTest, JoinsTheSourcesByName)
{
    receivers.attached = true;
    classic(QStringLiteral("00:00:00:00:00:01"), QStringLiteral("apple"), 70);
    classic(QStringLiteral("00:00:00:00:00:02"), QStringLiteral("Zebra"), 30, true, QStringLiteral("audio-headphones"));
    // No level from any source: left out, but its name still hides the receiver's namesake.
    classic(QStringLiteral("00:00:00:00:00:03"), QStringLiteral("Speaker"), std::nullopt);
    // Known to BlueZ with a level and to the receiver under another letter case: listed once,
    // with BlueZ's level and the receiver's charge state.
    classic(QStringLiteral("00:00:00:00:00:04"), QStringLiteral("MX Keys"), 40);
    lowEnergy(QStringLiteral("00:00:00:00:00:05"), QStringLiteral("Pen"), 88);
    manager.start();
    receiverDevice(1, "mx keys", 71, 1, 0);
    receiverDevice(2, "speaker", 50, 0, 8);
    receiverDevice(3, "Mouse", 30, 0, 3);
    receiverDevice(4, "Muse", 31, 0, 3);

    // Plain code-unit order: upper case first.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("MX Keys"), QStringLiteral("Mouse"), QStringLiteral("Muse"),
                                    QStringLiteral("Pen"), QStringLiteral("Zebra"), QStringLiteral("apple")}));
    const Device *keys = find(QStringLiteral("MX Keys"));
    EXPECT_EQ(keys->single, 40);
    EXPECT_EQ(keys->charge, Charge::charging);
    EXPECT_EQ(keys->address, QStringLiteral("000000000004"));
    // The LE device is a BlueZ device whose level comes from the reader.
    EXPECT_EQ(find(QStringLiteral("Pen"))->single, 88);
    EXPECT_EQ(find(QStringLiteral("Pen"))->address, QStringLiteral("000000000005"));
    EXPECT_EQ(find(QStringLiteral("Zebra"))->symbol, QStringLiteral("headphones"));
    // Only the reader knows these: keyed by their whole names.
    EXPECT_EQ(find(QStringLiteral("Mouse"))->address, QStringLiteral("hidpp:Mouse"));
    EXPECT_EQ(find(QStringLiteral("Muse"))->address, QStringLiteral("hidpp:Muse"));
    EXPECT_EQ(find(QStringLiteral("Mouse"))->symbol, QStringLiteral("computermouse.fill"));
    EXPECT_EQ(manager.deviceList()->count(), 6);
    EXPECT_EQ(manager.deviceList()->get(0).value(QStringLiteral("levelText")), QStringLiteral("40%"));

    // The LE device leaves the reader: its BlueZ record has no level of its own any more.
    setConnected(QStringLiteral("00:00:00:00:00:05"), false);
    EXPECT_EQ(find(QStringLiteral("Pen")), nullptr);
}

TEST_F(DeviceBatteryManagerTest, LowBatteryNoticeOnlyWhenCrossingTwenty)
{
    const struct {
        std::optional<int> from;
        int to;
        bool flashes;
    } cases[] = {{21, 20, true}, {22, 21, false}, {20, 15, false}, {std::nullopt, 10, false}, {90, 3, true}};
    int n = 0;
    for (const auto &c : cases) {
        const QString address = QStringLiteral("00:00:00:00:01:%1").arg(++n, 2, 10, QLatin1Char('0'));
        lowEnergy(address, QStringLiteral("Pen %1").arg(n), c.from);
        manager.start();
        activities.remove(DeviceFlash::lowId);
        if (c.from)
            setLevel(address, c.to);
        else
            bus.add(pathOf(address), {{Bluez::batteryInterface, FakeBluetoothBus::battery(c.to)}});
        EXPECT_EQ(notice(DeviceFlash::lowId),
                  c.flashes ? std::optional<QString>(QString::number(c.to) + u'%') : std::nullopt)
            << n;
        manager.stop();
        bus.remove(pathOf(address), {Bluez::deviceInterface, Bluez::batteryInterface});
    }

    // A restart forgets the levels: nothing crosses at the first merge.
    lowEnergy(QStringLiteral("00:00:00:00:02:00"), QStringLiteral("Pen"), 25);
    manager.start();
    manager.stop();
    setLevel(QStringLiteral("00:00:00:00:02:00"), 15);
    manager.start();
    EXPECT_EQ(find(QStringLiteral("Pen"))->single, 15);
    EXPECT_EQ(notice(DeviceFlash::lowId), std::nullopt);
}

TEST_F(DeviceBatteryManagerTest, ConnectNoticeForTheLastDeviceConnected)
{
    classic(QStringLiteral("AA:00:00:00:00:01"), QStringLiteral("First"), 60, false);
    classic(QStringLiteral("AA:00:00:00:00:02"), QStringLiteral("Second"), 80, false);
    manager.start();
    EXPECT_TRUE(manager.devices().isEmpty());

    setConnected(QStringLiteral("AA:00:00:00:00:01"), true);
    scheduler.advance(1.0);
    setConnected(QStringLiteral("AA:00:00:00:00:02"), true);
    EXPECT_EQ(notice(DeviceFlash::connectId), std::nullopt);
    // The first delayed refresh finds the second device pending; the second finds none.
    scheduler.advance(0.5);
    EXPECT_EQ(notice(DeviceFlash::connectId), QStringLiteral("80%"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    // Shown 6 s from the one post (a second post would have held it to 8.5 s).
    scheduler.advance(1.0);
    scheduler.advance(4.9);
    EXPECT_EQ(notice(DeviceFlash::connectId), QStringLiteral("80%"));
    scheduler.advance(0.2);
    EXPECT_EQ(notice(DeviceFlash::connectId), std::nullopt);

    // A disconnection refreshes 0.5 s later.
    setConnected(QStringLiteral("AA:00:00:00:00:01"), false);
    scheduler.advance(0.4);
    EXPECT_EQ(manager.devices().size(), 2);
    scheduler.advance(0.1);
    EXPECT_EQ(names(), QStringList{QStringLiteral("Second")});
}

TEST_F(DeviceBatteryManagerTest, StartsOnceAndRestsQuietly)
{
    classic(QStringLiteral("00:00:00:00:00:01"), QStringLiteral("Cans"), 50);
    QSignalSpy changes(&manager, &DeviceBatteryManager::devicesChanged);
    manager.start();
    manager.start();
    EXPECT_TRUE(manager.isRunning());
    // One timer (no receiver, so no poll either), one subscription.
    EXPECT_EQ(scheduler.pendingCount(), 1);
    EXPECT_EQ(changes.count(), 1);
    const int calls = bus.callCount();

    // A tick with nothing changed publishes nothing and asks the bus nothing; neither does chatter.
    scheduler.advance(DeviceBatteryManager::refreshInterval);
    for (int i = 0; i < 100; ++i)
        bus.change(pathOf(QStringLiteral("00:00:00:00:00:01")), Bluez::deviceInterface,
                   {{QStringLiteral("RSSI"), -40 - i}});
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(manager.publishCount(), 1);
    EXPECT_EQ(bus.callCount(), calls);

    // A classic device's new level is in the mirror: it shows at once, without a bus call.
    setLevel(QStringLiteral("00:00:00:00:00:01"), 45);
    EXPECT_EQ(find(QStringLiteral("Cans"))->single, 45);
    EXPECT_EQ(manager.publishCount(), 2);
    EXPECT_EQ(bus.callCount(), calls);
}

// Headsets report their battery over the hands-free link some seconds after they connect, LE
// devices once their GATT service is read: the notice waits for the level, and every later level
// (and the low notice) shows as BlueZ reports it, classic or LE alike.
TEST_F(DeviceBatteryManagerTest, LevelsBlueZReportsLateShowAtOnceWithTheirNotices)
{
    for (const bool le : {false, true}) {
        SCOPED_TRACE(le ? "LE" : "classic");
        const QString address = le ? QStringLiteral("BB:00:00:00:00:02") : QStringLiteral("BB:00:00:00:00:01");
        const QString name = le ? QStringLiteral("Pen") : QStringLiteral("Headset");
        if (le)
            lowEnergy(address, name, std::nullopt);
        else
            classic(address, name, std::nullopt, false, QStringLiteral("audio-headset"));
        setConnected(address, false);
        manager.start();
        activities.remove(DeviceFlash::connectId);
        setConnected(address, true);
        scheduler.advance(DeviceBatteryManager::connectDelay);
        EXPECT_EQ(notice(DeviceFlash::connectId), std::nullopt) << "no level yet, nothing to say";
        EXPECT_EQ(find(name), nullptr);

        scheduler.advance(4.0);
        bus.add(pathOf(address), {{Bluez::batteryInterface, FakeBluetoothBus::battery(80)}});
        ASSERT_NE(find(name), nullptr);
        EXPECT_EQ(find(name)->single, 80);
        EXPECT_EQ(notice(DeviceFlash::connectId), QStringLiteral("80%"));

        // 80 → 20 %: the low notice with the change, not at the next refresh.
        scheduler.advance(10.0);
        setLevel(address, 20);
        EXPECT_EQ(find(name)->single, 20);
        EXPECT_EQ(notice(DeviceFlash::lowId), QStringLiteral("20%"));

        // Once told, the device's later levels bring no second connect notice.
        activities.remove(DeviceFlash::connectId);
        setLevel(address, 19);
        EXPECT_EQ(notice(DeviceFlash::connectId), std::nullopt);
        manager.stop();
        bus.remove(pathOf(address), {Bluez::deviceInterface, Bluez::batteryInterface});
    }
}

TEST_F(DeviceBatteryManagerTest, NothingTicksWithoutAConnectedDevice)
{
    classic(QStringLiteral("00:00:00:00:00:01"), QStringLiteral("Cans"), 50, false);
    manager.start();
    EXPECT_TRUE(manager.isRunning());
    EXPECT_EQ(scheduler.pendingCount(), 0);
    // Connected: the delayed refresh and the 60 s one.
    setConnected(QStringLiteral("00:00:00:00:00:01"), true);
    EXPECT_EQ(scheduler.pendingCount(), 2);
    // Past the delayed refresh and its notice's 6 s: the 60 s refresh alone.
    scheduler.advance(DeviceBatteryManager::connectDelay + 6.0);
    EXPECT_EQ(scheduler.pendingCount(), 1);
    // Gone again: nothing left once the delayed refresh ran.
    bus.remove(pathOf(QStringLiteral("00:00:00:00:00:01")), {Bluez::deviceInterface, Bluez::batteryInterface});
    scheduler.advance(DeviceBatteryManager::disconnectDelay);
    EXPECT_TRUE(manager.devices().isEmpty());
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(DeviceBatteryManagerTest, StopEndsEverything)
{
    classic(QStringLiteral("00:00:00:00:00:01"), QStringLiteral("Cans"), 50, false);
    lowEnergy(QStringLiteral("00:00:00:00:00:02"), QStringLiteral("Pen"), 30);
    manager.start();
    setLevel(QStringLiteral("00:00:00:00:00:02"), 20);
    ASSERT_TRUE(notice(DeviceFlash::lowId));
    setConnected(QStringLiteral("00:00:00:00:00:01"), true);

    QSignalSpy changes(&manager, &DeviceBatteryManager::devicesChanged);
    manager.stop();
    EXPECT_FALSE(manager.isRunning());
    EXPECT_TRUE(manager.devices().isEmpty());
    EXPECT_EQ(manager.deviceList()->count(), 0);
    EXPECT_EQ(activities.count(), 0);
    EXPECT_EQ(changes.count(), 1);
    // The delayed refresh went with it, and the bus is no longer heard.
    EXPECT_EQ(scheduler.pendingCount(), 0);
    setConnected(QStringLiteral("00:00:00:00:00:01"), false);
    setLevel(QStringLiteral("00:00:00:00:00:02"), 5);
    scheduler.advance(120);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(activities.count(), 0);
}

TEST_F(DeviceBatteryManagerTest, BluetoothServiceLeavingTakesItsDevicesOnly)
{
    receivers.attached = true;
    classic(QStringLiteral("00:00:00:00:00:01"), QStringLiteral("Cans"), 50);
    lowEnergy(QStringLiteral("00:00:00:00:00:02"), QStringLiteral("Pen"), 30);
    manager.start();
    receiverDevice(1, "Mouse", 60, 0, 3);
    ASSERT_EQ(manager.devices().size(), 3);
    bus.load({});
    EXPECT_EQ(names(), QStringList{QStringLiteral("Mouse")});
}
