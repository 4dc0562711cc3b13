/*
 * Tests two consumers of BlueZ's object tree. BluetoothReport turns a whole tree into device
 * records in one call, and takes a set of paths whose level it must leave out. BLEBatteryReader
 * follows the bus between start() and stop() and keeps a list of LE battery readings, calling
 * onUpdate when that list changes. The report tests build their trees by hand; the reader tests
 * change a fake bus and count the updates, which separates changes that matter from chatter.
 */
#include "BLEBatteryReader.h"
#include "BluetoothReport.h"
#include "FakeBluetoothBus.h"

#include <gtest/gtest.h>

namespace {
using Objects = BluetoothBus::Objects;
using Kind = DeviceKind;

const QString adapterPath = QStringLiteral("/org/bluez/hci0");

// Interfaces in one object share a path, which is how a battery level is tied to its device. If a
// name is repeated, the last entry wins.
BluezObject object(std::initializer_list<std::pair<QString, QVariantMap>> interfaces)
{
    BluezObject o;
    for (const auto &[name, properties] : interfaces)
        o.interfaces.insert(name, properties);
    return o;
}

// Under one adapter the suffix alone decides the sort order, so a test picks suffixes to fix the
// order it expects.
QString devicePath(const char *suffix)
{
    return adapterPath + QStringLiteral("/dev_") + QLatin1String(suffix);
}
}

TEST(BluetoothReport, ConnectedDevicesBecomeRecordsInPathOrder)
{
    Objects tree;
    tree.insert(adapterPath, object({{Bluez::adapterInterface, FakeBluetoothBus::adapter(true)}}));
    // Paths sort the second adapter's device after the first's.
    tree.insert(QStringLiteral("/org/bluez/hci1/dev_11"),
                object({{Bluez::deviceInterface,
                         FakeBluetoothBus::device(QStringLiteral("11:22:33:44:55:66"), QStringLiteral("  Desk Keys \n"),
                                                  true, QStringLiteral("input-keyboard"))},
                        {Bluez::batteryInterface, FakeBluetoothBus::battery(64)}}));
    tree.insert(devicePath("A4"),
                object({{Bluez::deviceInterface,
                         FakeBluetoothBus::device(QStringLiteral("a4:83:e7:12:34:56"), QStringLiteral("AirPods Pro"),
                                                  true, QStringLiteral("audio-headset"))},
                        {Bluez::batteryInterface, FakeBluetoothBus::battery(80)}}));
    // Has a level but is not connected, so it must be left out: four devices go in and three
    // records come out.
    tree.insert(devicePath("B0"),
                object({{Bluez::deviceInterface, FakeBluetoothBus::device(QStringLiteral("B0:00:00:00:00:01"),
                                                                          QStringLiteral("Speaker"), false)},
                        {Bluez::batteryInterface, FakeBluetoothBus::battery(50)}}));
    tree.insert(devicePath("C0"),
                object({{Bluez::deviceInterface,
                         FakeBluetoothBus::device(QStringLiteral("C0:00:00:00:00:02"), QStringLiteral("Tablet"), true,
                                                  QStringLiteral("input-tablet"))}}));

    // Desk Keys was inserted first and has to come out last, because the order follows the paths
    // and not the insertion.
    const QList<DeviceRecord> records = BluetoothReport::devices(tree, {});
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].name, QStringLiteral("AirPods Pro"));
    // The separators are dropped and the letters raised, leaving twelve digits.
    EXPECT_EQ(records[0].address, QStringLiteral("A483E7123456"));
    // The icon says headset, so the more specific kind and symbol must come from the name.
    EXPECT_EQ(records[0].kind, Kind::airpods);
    EXPECT_EQ(records[0].symbol, QStringLiteral("airpodspro"));
    EXPECT_EQ(records[0].single, 80);
    // Battery1 carries one percentage, which goes to the single level; the levels for separate
    // parts stay empty.
    EXPECT_EQ(records[0].left, std::nullopt);
    EXPECT_EQ(records[0].caseLevel, std::nullopt);
    // Without a battery: listed without a level (the merge decides).
    EXPECT_EQ(records[1].name, QStringLiteral("Tablet"));
    // The input-tablet icon is read as a trackpad, as the table in the next test also shows.
    EXPECT_EQ(records[1].kind, Kind::trackpad);
    EXPECT_EQ(records[1].single, std::nullopt);
    // The spaces and the line break around the alias are trimmed.
    EXPECT_EQ(records[2].name, QStringLiteral("Desk Keys"));
    EXPECT_EQ(records[2].kind, Kind::keyboard);
    EXPECT_EQ(records[2].symbol, QStringLiteral("keyboard.fill"));
    EXPECT_EQ(records[2].single, 64);
}

TEST(BluetoothReport, IconsAndTypesReadStrictly)
{
    // A null minor marks an icon that has no mapping.
    const struct {
        const char *icon;
        const char *minor;
    } icons[] = {{"audio-headphones", "Headphones"}, {"audio-headset", "Headset"}, {"input-mouse", "Mouse"},
                 {"input-keyboard", "Keyboard"},     {"input-tablet", "Trackpad"}, {"phone", nullptr},
                 {"input-gaming", nullptr}};
    for (const auto &c : icons) {
        const auto minor = BluetoothReport::minorFromIcon(QString::fromLatin1(c.icon));
        // Null has to become nullopt here. An optional holding an empty string is not equal to
        // nullopt, so the two unmapped icons would fail.
        EXPECT_EQ(minor, c.minor ? std::optional<QString>(QString::fromLatin1(c.minor)) : std::nullopt) << c.icon;
    }

    // A wrongly typed property reads as absent: a text level, a text "Connected", a numeric alias.
    QVariantMap textLevel = FakeBluetoothBus::device(QStringLiteral("01:02:03:04:05:06"), QStringLiteral("Pen"), true);
    QVariantMap textConnected =
        FakeBluetoothBus::device(QStringLiteral("01:02:03:04:05:07"), QStringLiteral("Pad"), true);
    // QVariant would convert this text to true, so a reader that converts instead of checking the
    // type would list Pad.
    textConnected.insert(QStringLiteral("Connected"), QStringLiteral("true"));
    QVariantMap noAddress = FakeBluetoothBus::device(QString(), QStringLiteral("Fade Cab"), true);
    // Convertible as well: a lenient reader would take "42" as the address and never fall back to
    // the name.
    noAddress.insert(QStringLiteral("Address"), 42);
    noAddress.insert(QStringLiteral("Icon"), 7);
    Objects tree;
    tree.insert(devicePath("01"),
                object({{Bluez::deviceInterface, textLevel},
                        {Bluez::batteryInterface, {{QStringLiteral("Percentage"), QStringLiteral("80")}}}}));
    tree.insert(devicePath("02"), object({{Bluez::deviceInterface, textConnected}}));
    // A boolean converts to the number 1, so a lenient reader would report a level of 1 %.
    tree.insert(devicePath("03"), object({{Bluez::deviceInterface, noAddress},
                                          {Bluez::batteryInterface, {{QStringLiteral("Percentage"), true}}}}));
    const QList<DeviceRecord> records = BluetoothReport::devices(tree, {});
    // Pad is missing: with its "Connected" read as absent, it does not count as connected.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].name, QStringLiteral("Pen"));
    EXPECT_EQ(records[0].single, std::nullopt);
    // No address text: the name's hexadecimal digits.
    EXPECT_EQ(records[1].address, QStringLiteral("FADECAB"));
    // The numeric icon is ignored, and the name gives no hint of a kind.
    EXPECT_EQ(records[1].kind, Kind::generic);
    EXPECT_EQ(records[1].single, std::nullopt);
}

TEST(BluetoothReport, LowEnergyDevicesLeaveTheirLevelToTheReader)
{
    Objects tree;
    tree.insert(devicePath("0A"),
                object({{Bluez::deviceInterface,
                         FakeBluetoothBus::device(QStringLiteral("0A:00:00:00:00:00"), QStringLiteral("MX Keys"), true,
                                                  QStringLiteral("input-keyboard"), {FakeBluetoothBus::hidService()})},
                        {Bluez::batteryInterface, FakeBluetoothBus::battery(33)}}));
    // Offering an LE service is not enough to withhold the level; the caller has to name the path
    // in the second argument.
    EXPECT_EQ(BluetoothReport::devices(tree, {}).value(0).single, 33);
    EXPECT_EQ(BluetoothReport::devices(tree, {devicePath("0A")}).value(0).single, std::nullopt);
}

namespace {
// Couples a reader to a fake bus and counts its updates. The reader refers to the bus, so the bus
// is declared first and outlives it. Each test adds its own adapter, because without a powered one
// the reader reports nothing.
class BLEBatteryReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before any test calls start(), so the update from the first read is counted too.
        reader.onUpdate = [this] { ++updates; };
    }
    // Adds a connected device whose one service UUID makes it LE. Without a level the object has
    // no battery interface at all, which is how a device looks before its battery is known.
    void addLowEnergy(const char *suffix, const QString &alias, std::optional<int> level,
                      const QString &uuid = FakeBluetoothBus::batteryService())
    {
        QMap<QString, QVariantMap> interfaces{
            {Bluez::deviceInterface, FakeBluetoothBus::device(QStringLiteral("00:00:00:00:00:") + QLatin1String(suffix),
                                                              alias, true, {}, {uuid})}};
        if (level)
            interfaces.insert(Bluez::batteryInterface, FakeBluetoothBus::battery(*level));
        bus.add(devicePath(suffix), interfaces);
    }
    // Drops the paths but keeps the reader's own order, since the tests compare the order as well.
    QList<std::pair<QString, int>> readings() const
    {
        QList<std::pair<QString, int>> list;
        for (const auto &[path, reading] : reader.readings())
            list << std::pair{reading.name, reading.level};
        return list;
    }

    FakeBluetoothBus bus;
    BLEBatteryReader reader{bus};
    int updates = 0;
};
}

TEST_F(BLEBatteryReaderTest, NothingWithoutAPoweredAdapter)
{
    bus.add(adapterPath, {{Bluez::adapterInterface, FakeBluetoothBus::adapter(false)}});
    addLowEnergy("01", QStringLiteral("Pen"), 50);
    // Starting works with the adapter off: the reader subscribes and waits, which is what lets it
    // notice the power change later.
    reader.start();
    EXPECT_TRUE(bus.isStarted());
    reader.refresh();
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(reader.readings().isEmpty());

    // Powered on: the reader refreshes by itself.
    bus.change(adapterPath, Bluez::adapterInterface, {{QStringLiteral("Powered"), true}});
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(readings(), (QList<std::pair<QString, int>>{{QStringLiteral("Pen"), 50}}));
}

TEST_F(BLEBatteryReaderTest, FollowsLevelsAndDisconnections)
{
    bus.add(adapterPath, {{Bluez::adapterInterface, FakeBluetoothBus::adapter(true)}});
    // Added before Pen but with a higher path, so arrival order and path order differ.
    addLowEnergy("02", QStringLiteral("Zed"), 85);
    // The HID service marks a device as LE just as the battery service does.
    addLowEnergy("01", QStringLiteral("Pen"), 255, FakeBluetoothBus::hidService());
    // Tracked, but no battery to read.
    addLowEnergy("03", QStringLiteral("Ring"), std::nullopt);
    // A classic device: not the reader's.
    bus.add(devicePath("04"),
            {{Bluez::deviceInterface, FakeBluetoothBus::device(QStringLiteral("04"), QStringLiteral("Cans"), true)},
             {Bluez::batteryInterface, FakeBluetoothBus::battery(40)}});
    reader.start();
    // The first read reports once for the whole list, not once for each device.
    EXPECT_EQ(updates, 1);
    // Ring is tracked without a reading, while Cans offers no LE service and is left out in spite
    // of its level.
    EXPECT_EQ(reader.tracked(), (QSet<QString>{devicePath("01"), devicePath("02"), devicePath("03")}));
    // Path order at first sight; 255 kept as it came.
    EXPECT_EQ(readings(), (QList<std::pair<QString, int>>{{QStringLiteral("Pen"), 255}, {QStringLiteral("Zed"), 85}}));
    // Names are looked up without regard to letter case.
    EXPECT_EQ(reader.level(QStringLiteral("ZED")), 85);
    EXPECT_EQ(reader.level(QStringLiteral("Ring")), std::nullopt);

    // A new value replaces the reading in place.
    bus.change(devicePath("02"), Bluez::batteryInterface,
               {{QStringLiteral("Percentage"), QVariant::fromValue(uchar(100))}});
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(readings(), (QList<std::pair<QString, int>>{{QStringLiteral("Pen"), 255}, {QStringLiteral("Zed"), 100}}));
    // Signal strength and other chatter change nothing.
    bus.change(devicePath("02"), Bluez::deviceInterface, {{QStringLiteral("RSSI"), -40}});
    bus.change(devicePath("04"), Bluez::batteryInterface,
               {{QStringLiteral("Percentage"), QVariant::fromValue(uchar(39))}});
    // Neither change counts: the first touches a property the reader does not use, the second a
    // device it does not track.
    EXPECT_EQ(updates, 2);

    // The battery arrives after the connection.
    bus.add(devicePath("03"), {{Bluez::batteryInterface, FakeBluetoothBus::battery(12)}});
    // Ring was already tracked, so the new interface is enough to trigger a read.
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(reader.level(QStringLiteral("ring")), 12);

    // A disconnection removes the reading and the tracking together; the last level is not kept.
    bus.change(devicePath("01"), Bluez::deviceInterface, {{QStringLiteral("Connected"), false}});
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(reader.level(QStringLiteral("Pen")), std::nullopt);
    EXPECT_FALSE(reader.tracked().contains(devicePath("01")));
    // Back again: read at once, kept after those seen before it.
    bus.change(devicePath("01"), Bluez::deviceInterface, {{QStringLiteral("Connected"), true}});
    EXPECT_EQ(updates, 5);
    // The order is now Zed, Ring, Pen. Path 01 would sort first, but its earlier place was lost
    // with the disconnection.
    EXPECT_EQ(readings().last(), (std::pair<QString, int>{QStringLiteral("Pen"), 255}));

    // The service leaves: everything goes.
    bus.load({});
    // Three readings vanish in one update.
    EXPECT_EQ(updates, 6);
    EXPECT_TRUE(reader.readings().isEmpty());

    reader.stop();
    // After stop() the bus is no longer heard, so the count stays at 6.
    bus.load({});
    EXPECT_EQ(updates, 6);
}

TEST_F(BLEBatteryReaderTest, StopForgetsAndListensNoMore)
{
    bus.add(adapterPath, {{Bluez::adapterInterface, FakeBluetoothBus::adapter(true)}});
    addLowEnergy("01", QStringLiteral("Pen"), 50);
    reader.start();
    reader.stop();
    // Pen is still connected on the bus; the reader drops its own state without waiting for a
    // change there.
    EXPECT_TRUE(reader.readings().isEmpty());
    EXPECT_TRUE(reader.tracked().isEmpty());
    bus.change(devicePath("01"), Bluez::batteryInterface,
               {{QStringLiteral("Percentage"), QVariant::fromValue(uchar(49))}});
    // An explicit refresh does nothing while stopped, even with the adapter powered and Pen
    // connected.
    reader.refresh();
    // The one update came from start(); stop() empties the list without calling onUpdate.
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(reader.readings().isEmpty());
}
