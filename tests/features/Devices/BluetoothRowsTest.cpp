/*
 * Checks how the Bluetooth device list and the battery records become display rows: join() pairs
 * the two by name, sections() splits and sorts the rows, and the remaining functions choose texts,
 * colours and opacities. Everything under test is a static function on plain values, so no bus or
 * clock is needed and the tests share no state. The helpers build the two kinds of input and find
 * a row by its id, which keeps the join test independent of row order.
 */
#include "BluetoothRows.h"
#include "DS.h"

#include <gtest/gtest.h>

namespace {
using BTDevice = BluetoothManager::BTDevice;
using Row = BluetoothRows::Row;

// The name doubles as the address. Ids made this way can collide: "MX Keys" and "Pen" both
// normalize to "E", yet the join must give each its own row, under its name.
BTDevice paired(const QString &name, bool connected, bool ble = false, DeviceKind kind = DeviceKind::generic)
{
    return {BluetoothManager::normalize(name), name, name, kind, connected, ble};
}

// Fills just the single level; the record's other levels stay unset.
DeviceRecord battery(const QString &name, int level, DeviceChargeState charge = DeviceChargeState::unknown,
                     DeviceKind kind = DeviceKind::generic)
{
    DeviceRecord d;
    d.address = DeviceRules::normalize(name);
    d.name = name;
    d.kind = kind;
    d.single = level;
    d.charge = charge;
    return d;
}

// Gives nullopt for a missing row, so each caller asserts the result before it dereferences it.
std::optional<Row> rowNamed(const QList<Row> &rows, const QString &id)
{
    for (const Row &r : rows)
        if (r.id == id)
            return r;
    return std::nullopt;
}

// QColor stores alpha as an integer, so the expected colour has to pass through the same rounding
// as the real one.
QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}
}

TEST(BluetoothRows, JoinCases)
{
    const auto rows = BluetoothRows::join(
        {
            paired("Speaker", false),
            // Listed as not connected, but the battery list has it: connected, with its level.
            paired("MX Keys", false, false, DeviceKind::keyboard),
            // Under 3 characters: no battery in the first pass; the second pass still merges.
            paired("K2", false),
            paired("Pen", true, true),
            // Case twins: one row, the first one's id, name and kind; its toggle unless LE.
            paired("buds", true, true),
            paired("Buds", false, false, DeviceKind::headphones),
        },
        {
            battery("mx keys", 64, DeviceChargeState::discharging),
            battery("k2", 30),
            // Only behind the receiver: its own connected row without a pill.
            battery("Lift", 15, DeviceChargeState::unknown, DeviceKind::mouse),
        });
    // Nine inputs make six rows: two battery records merge into MX Keys and K2, the buds twins
    // share a row, and Lift adds one.
    ASSERT_EQ(rows.size(), 6);

    const auto speaker = rowNamed(rows, "Speaker");
    ASSERT_TRUE(speaker);
    EXPECT_FALSE(speaker->connected);
    EXPECT_FALSE(speaker->battery);
    ASSERT_TRUE(speaker->toggle);

    const auto keys = rowNamed(rows, "MX Keys");
    ASSERT_TRUE(keys);
    EXPECT_TRUE(keys->connected);
    EXPECT_EQ(keys->battery, 64);
    EXPECT_EQ(keys->charge, DeviceChargeState::discharging);
    EXPECT_EQ(keys->kind, DeviceKind::keyboard);

    const auto k2 = rowNamed(rows, "K2");
    ASSERT_TRUE(k2);
    EXPECT_TRUE(k2->connected);
    EXPECT_EQ(k2->battery, 30);
    // Taking a level from a battery record does not cost a listed device its toggle.
    EXPECT_TRUE(k2->toggle);

    const auto pen = rowNamed(rows, "Pen");
    ASSERT_TRUE(pen);
    EXPECT_FALSE(pen->toggle) << "LE: no pill";

    const auto buds = rowNamed(rows, "buds");
    ASSERT_TRUE(buds);
    EXPECT_EQ(buds->name, QStringLiteral("buds"));
    // Connected through the first twin, although the twin that supplies the toggle is not
    // connected.
    EXPECT_TRUE(buds->connected);
    EXPECT_EQ(buds->kind, DeviceKind::headphones) << "generic takes the twin's kind";
    ASSERT_TRUE(buds->toggle);
    EXPECT_EQ(buds->toggle->name, QStringLiteral("Buds")) << "the first is LE: the twin's toggle";

    const auto lift = rowNamed(rows, "Lift");
    ASSERT_TRUE(lift);
    EXPECT_TRUE(lift->connected);
    EXPECT_EQ(lift->battery, 15);
    // No Bluetooth device stands behind this row, so there is nothing to toggle.
    EXPECT_FALSE(lift->toggle);
}

TEST(BluetoothRows, BatteryInfoNeedsThreeCharactersAndMatchesAnyCase)
{
    const QList<DeviceRecord> list{battery("AB", 1), battery("Mouse", 2), battery("MOUSE", 3)};
    // "AB" would match in any case, so it is the length of two that rules it out.
    EXPECT_FALSE(BluetoothRows::batteryInfo("ab", list));
    // Both spellings match; the first in the list wins, giving 2 and not 3.
    EXPECT_EQ(BluetoothRows::batteryInfo("mouse", list)->single, 2);
}

TEST(BluetoothRows, SectionsSortByNameInAnyCase)
{
    QList<Row> rows;
    for (const auto &[name, connected] : std::initializer_list<std::pair<const char *, bool>>{
             {"cable", true}, {"Beats", true}, {"apple", true}, {"zed", false}, {"Yak", false}}) {
        Row r;
        r.id = r.name = QString::fromLatin1(name);
        r.connected = connected;
        rows << r;
    }
    const auto s = BluetoothRows::sections(rows);
    QStringList connected, other;
    for (const Row &r : s.connected)
        connected << r.name;
    for (const Row &r : s.other)
        other << r.name;
    // Plain code-unit order would put "Beats" before "apple", since upper case sorts first there.
    EXPECT_EQ(connected, (QStringList{"apple", "Beats", "cable"}));
    EXPECT_EQ(other, (QStringList{"Yak", "zed"}));
}

TEST(BluetoothRows, StatusPillAndPercentLooks)
{
    Row row;
    row.charge = DeviceChargeState::full;
    row.connected = true;
    // A full battery takes precedence over the connection text, as the row is connected too.
    EXPECT_EQ(BluetoothRows::status(row).text, QStringLiteral("Charged"));
    EXPECT_EQ(BluetoothRows::status(row).color, DS::batteryGreen());
    row.charge = DeviceChargeState::charging;
    // Charging does not change the text, just the colour: the green at 85 % opacity.
    EXPECT_EQ(BluetoothRows::status(row).text, QStringLiteral("Connected"));
    EXPECT_EQ(BluetoothRows::status(row).color, alpha(DS::batteryGreen(), 0.85));
    row.connected = false;
    row.charge = DeviceChargeState::unknown;
    EXPECT_EQ(BluetoothRows::status(row).text, QStringLiteral("Not connected"));
    EXPECT_EQ(BluetoothRows::status(row).color, DS::textTertiary());

    // The argument is the current connection state, while the label names the action a click would
    // take.
    EXPECT_EQ(BluetoothRows::pill(true).text, QStringLiteral("Disconnect"));
    EXPECT_EQ(BluetoothRows::pill(true).tip, QStringLiteral("Disconnect device"));
    EXPECT_EQ(BluetoothRows::pill(true).fill, alpha(Qt::white, 0.07));
    EXPECT_EQ(BluetoothRows::pill(false).text, QStringLiteral("Connect"));
    EXPECT_EQ(BluetoothRows::pill(false).textColor, DS::batteryGreen());
    EXPECT_EQ(BluetoothRows::pill(false).border, alpha(DS::batteryGreen(), 0.34));

    // Red includes 20 and ends before 21. Charging or full is decided ahead of the level, so 5 %
    // on the charger is green and not red.
    const struct {
        int level;
        DeviceChargeState charge;
        QColor color;
    } cases[] = {
        {20, DeviceChargeState::unknown, DS::recordingRed()},
        {21, DeviceChargeState::unknown, DS::textSecondary()},
        {5, DeviceChargeState::charging, DS::batteryGreen()},
        {100, DeviceChargeState::full, DS::batteryGreen()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BluetoothRows::percentColor(c.level, c.charge), c.color) << c.level;

    // EXPECT_EQ compares doubles exactly, so the function must return precisely these values; a
    // result with a rounding error would fail.
    EXPECT_EQ(BluetoothRows::fillOpacity(true, true, false), 0.075);
    EXPECT_EQ(BluetoothRows::fillOpacity(true, false, false), 0.05) << "no pill: hovering does not brighten";
    EXPECT_EQ(BluetoothRows::fillOpacity(false, true, true), 0.022);
}
