/*
 * Tables of inputs and expected results pin down the static rules of DeviceBatteryManager and
 * DeviceRules, so no manager, bus or clock is set up. The rules build on one another: a name and
 * minor type give a Kind, the Kind and name give a symbol, and a device's optional levels give one
 * summary number with its text. Rows are checked with EXPECT, so a failing row does not hide the
 * ones after it.
 */
#include "DeviceBatteryManager.h"

#include <gtest/gtest.h>

using Kind = DeviceBatteryManager::Kind;
using Device = DeviceBatteryManager::Device;

// The filter looks at single characters and does not ask whether the text is an address.
// "Keyboard" keeps e, b, a and d and gives "EBAD", so a non-empty result does not prove that an
// address went in.
TEST(DeviceBatteryManagerRules, NormalizeKeepsOnlyHexDigitsUpperCased)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("a4:83:e7:12:34:56"), QStringLiteral("A483E7123456")},
        {QStringLiteral("A4-83-E7-12-34-56"), QStringLiteral("A483E7123456")},
        {QStringLiteral("Keyboard"), QStringLiteral("EBAD")},
        {QStringLiteral("Mouse"), QStringLiteral("E")},
        {QStringLiteral("xyz"), QString()},
        {QString(), QString()},
        // Full-width digits and letters stay, lower-case ones upper-cased.
        {QString::fromUtf8("\uff11\uff12:\uff41\uff42"), QString::fromUtf8("\uff11\uff12\uff21\uff22")},
        {QString::fromUtf8("\uff47"), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DeviceBatteryManager::normalize(c.in), c.out) << c.in.toStdString();
}

// The name is tried before the minor type: the first row says "Keyboard" and is still airpods.
// AirPods is the one kind read from the name, which is why a device merely named "Headset" stays
// generic. Both comparisons ignore case.
TEST(DeviceBatteryManagerRules, KindFromNameAndMinorType)
{
    const struct {
        QString name;
        std::optional<QString> minor;
        Kind kind;
    } cases[] = {
        {QStringLiteral("Jo's AIRPODS Pro"), QStringLiteral("Keyboard"), Kind::airpods},
        {QStringLiteral("airpod"), std::nullopt, Kind::airpods},
        {QStringLiteral("Headset"), std::nullopt, Kind::generic},
        {QStringLiteral("X"), QStringLiteral("HeadSet"), Kind::headphones},
        {QStringLiteral("X"), QStringLiteral("headphones"), Kind::headphones},
        {QStringLiteral("X"), QStringLiteral("MOUSE"), Kind::mouse},
        {QStringLiteral("X"), QStringLiteral("Keyboard"), Kind::keyboard},
        {QStringLiteral("X"), QStringLiteral("Trackpad"), Kind::trackpad},
        {QStringLiteral("X"), QStringLiteral("Gamepad"), Kind::generic},
        // Compared whole, not as a part.
        {QStringLiteral("X"), QStringLiteral("Mouse pad"), Kind::generic},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DeviceBatteryManager::kindFor(c.name, c.minor), c.kind) << c.name.toStdString();
}

// The name matters only for airpods. "Max" as headphones keeps the plain headphones symbol.
TEST(DeviceBatteryManagerRules, SymbolForEveryKind)
{
    const struct {
        QString name;
        Kind kind;
        const char *symbol;
    } cases[] = {
        {QStringLiteral("AirPods Max"), Kind::airpods, "airpodsmax"},
        {QStringLiteral("AirPods Pro"), Kind::airpods, "airpodspro"},
        {QStringLiteral("AirPods"), Kind::airpods, "airpods"},
        // "max" wins over "pro".
        {QStringLiteral("Pro MAX pods"), Kind::airpods, "airpodsmax"},
        {QStringLiteral("Max"), Kind::headphones, "headphones"},
        {QStringLiteral("M"), Kind::mouse, "computermouse.fill"},
        {QStringLiteral("K"), Kind::keyboard, "keyboard.fill"},
        {QStringLiteral("T"), Kind::trackpad, "rectangle.fill"},
        {QStringLiteral("G"), Kind::generic, "dot.radiowaves.left.and.right"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DeviceBatteryManager::symbolFor(c.name, c.kind), QLatin1String(c.symbol)) << c.symbol;
}

// A single level wins over all others, so 10, 10, 10 with single 85 gives 85. Next comes the lower
// of the ear levels that are present: 60 and 40 give 40. The case counts only when neither ear has
// a level.
TEST(DeviceBatteryManagerRules, SummaryLevelAndText)
{
    const auto device = [](std::optional<int> left, std::optional<int> right, std::optional<int> caseLevel,
                           std::optional<int> single) {
        Device d;
        d.left = left;
        d.right = right;
        d.caseLevel = caseLevel;
        d.single = single;
        return d;
    };
    const struct {
        Device device;
        std::optional<int> level;
        const char *text;
    } cases[] = {
        {device(60, 40, 90, std::nullopt), 40, "40%"},
        {device(100, 7, std::nullopt, std::nullopt), 7, "7%"},
        {device(std::nullopt, 55, 90, std::nullopt), 55, "55%"},
        {device(std::nullopt, std::nullopt, 90, std::nullopt), 90, "90%"},
        {device(10, 10, 10, 85), 85, "85%"},
        {device(std::nullopt, std::nullopt, std::nullopt, std::nullopt), std::nullopt, ""},
        {device(std::nullopt, std::nullopt, std::nullopt, 255), 255, "255%"},
    };
    for (const auto &c : cases) {
        // Comparing optionals keeps "no level" distinct from a level of 0.
        EXPECT_EQ(c.device.summaryLevel(), c.level);
        // Without a level the text is empty, not "0%". Levels are not clamped, so 255 is shown as
        // "255%".
        EXPECT_EQ(DeviceBatteryManager::summaryText(c.device), QLatin1String(c.text));
    }
}

TEST(DeviceBatteryManagerRules, KindFromRawText)
{
    // This list is written by hand; a new Kind has to be added here to be covered by the round
    // trip.
    for (Kind kind : {Kind::airpods, Kind::headphones, Kind::mouse, Kind::keyboard, Kind::trackpad, Kind::generic})
        EXPECT_EQ(DeviceRules::kindFromRaw(DeviceRules::rawText(kind)), kind);
    EXPECT_EQ(DeviceRules::kindFromRaw(QStringLiteral("mouse")), Kind::mouse);
    // Raw text is matched with case, unlike the minor type in kindFor, where "MOUSE" is accepted.
    EXPECT_EQ(DeviceRules::kindFromRaw(QStringLiteral("Mouse")), std::nullopt);
    // Unknown text gives no value instead of generic, so a caller can tell it from a stored
    // generic.
    EXPECT_EQ(DeviceRules::kindFromRaw(QString()), std::nullopt);
}
