/*
 * Covers the devices tile from its level rules up to the rows it shows. The second test runs the
 * real chain: devices are put on a fake Bluetooth bus, the manager picks them up once its connect
 * delay has passed on a manual clock, and the tile turns the manager's devices into model rows.
 */
#include "DevicesTileSource.h"

#include "BluetoothBus.h"
#include "CatalogFeatures.h"
#include "DS.h"
#include "FakeBluetoothBus.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// 20 is the last red level and 21 the first green one. A missing level gets a dash and a muted
// colour instead of counting as 0.
TEST(DevicesTileSource, LevelTextAndColour)
{
    EXPECT_EQ(DevicesTileSource::levelText(20), "20%");
    EXPECT_EQ(DevicesTileSource::levelColor(20), DS::recordingRed());
    EXPECT_EQ(DevicesTileSource::levelText(21), "21%");
    EXPECT_EQ(DevicesTileSource::levelColor(21), DS::batteryGreen());
    EXPECT_EQ(DevicesTileSource::levelText(std::nullopt), "—");
    EXPECT_EQ(DevicesTileSource::levelColor(std::nullopt), DS::textTertiary());
}

TEST(DevicesTileSource, ShowsTheFirstThreeWithTheirLevelColours)
{
    // Declared before the feature set that is built on it, so it is also destroyed after it.
    ManualScheduler time;
    time.setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0), QTimeZone::utc()));
    CatalogFeatures set{time};
    FakeBluetoothBus &bus = set.layers.bluetooth;
    const QString adapter = QStringLiteral("/org/bluez/hci0");
    bus.add(adapter, {{Bluez::adapterInterface, FakeBluetoothBus::adapter(true)}});
    const struct {
        const char *address;
        const char *name;
        int level;
    } devices[] = {{"00:00:00:00:00:01", "Alpha Mouse", 20},
                   {"00:00:00:00:00:02", "Beta Keys", 21},
                   {"00:00:00:00:00:03", "Gamma Pen", 55},
                   {"00:00:00:00:00:04", "Zeta Pad", 90}};
    for (const auto &d : devices) {
        // D-Bus object paths allow no colons, so the first device becomes
        // "/org/bluez/hci0/dev_00_00_00_00_00_01".
        QString path = adapter + QStringLiteral("/dev_") + QString::fromLatin1(d.address).replace(':', '_');
        QMap<QString, QVariantMap> interfaces{
            {Bluez::deviceInterface,
             FakeBluetoothBus::device(QString::fromLatin1(d.address), QString::fromLatin1(d.name), true,
                                      QStringLiteral("input-mouse"),
                                      {FakeBluetoothBus::hidService(), FakeBluetoothBus::batteryService()})}};
        interfaces.insert(Bluez::batteryInterface, FakeBluetoothBus::battery(d.level));
        bus.add(path, interfaces);
    }
    auto &manager = set.get<DeviceBatteryManager>();
    DevicesTileSource tile;
    tile.setDevices(&manager);
    manager.start();
    // One step past the delay, so that work scheduled for exactly that moment has run.
    time.advance(DeviceBatteryManager::connectDelay + 1);
    QCoreApplication::processEvents();
    // Collects one role from all rows, so a comparison checks values, order and row count
    // together.
    const auto column = [&](const char *role) {
        QStringList values;
        for (int i = 0; i < tile.rows()->count(); ++i)
            values << tile.rows()->get(i).value(QString::fromLatin1(role)).toString();
        return values;
    };
    // Four devices are connected and "Zeta Pad" must be missing. ASSERT stops here on a mismatch,
    // before rows 0 and 1 are read by index.
    ASSERT_EQ(column("name"), QStringList({"Alpha Mouse", "Beta Keys", "Gamma Pen"}));
    EXPECT_EQ(column("levelText"), QStringList({"20%", "21%", "55%"}));
    EXPECT_EQ(tile.rows()->get(0).value("levelColor").value<QColor>(), DS::recordingRed());
    EXPECT_EQ(tile.rows()->get(1).value("levelColor").value<QColor>(), DS::batteryGreen());
}
