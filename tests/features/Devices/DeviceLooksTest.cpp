/*
 * Checks how a battery level and charge state become the look of the small battery bar: fill
 * width, outline and fill colours, bolt and pulse. The rules are tested directly through
 * DeviceBatteryBarLook::of, then through DeviceLooks, which takes the charge state as a plain int.
 */
#include "DS.h"
#include "DeviceLooks.h"

#include <gtest/gtest.h>

namespace {
// Takes the colour by value, so the shared green and red below keep their own alpha.
QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}
}

// The level is clamped to 0…100 before scaling, and the minimum width is applied after it: 9 gives
// 1.98 and is raised to 2, 10 gives 2.2, and 150 counts as 100 and gives 22.
TEST(DeviceBatteryBar, FillWidthIsTheLevelsShareOf22NeverUnder2)
{
    const struct {
        int level;
        double width;
    } cases[] = {{-5, 2}, {0, 2}, {1, 2}, {9, 2}, {10, 2.2}, {50, 11}, {99, 21.78}, {100, 22}, {150, 22}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(DeviceBatteryBarLook::of(c.level, DeviceChargeState::unknown).fillWidth, c.width) << c.level;
}

// Low includes 20 and anything below it, negative levels too; 21 is already white. Charging and
// full both show the bolt, but only charging pulses.
TEST(DeviceBatteryBar, ColoursBoltAndPulse)
{
    const QColor green = DS::batteryGreen();
    const QColor red = DS::recordingRed();
    const struct {
        int level;
        DeviceChargeState charge;
        QColor outline;
        QColor fill;
        bool bolt;
        bool pulses;
    } cases[] = {
        {21, DeviceChargeState::unknown, alpha(Qt::white, 0.34), alpha(Qt::white, 0.72), false, false},
        {20, DeviceChargeState::discharging, alpha(red, 0.7), red, false, false},
        {-3, DeviceChargeState::unknown, alpha(red, 0.7), red, false, false},
        // Charging or full wins over a low level.
        {5, DeviceChargeState::charging, alpha(green, 0.65), green, true, true},
        {100, DeviceChargeState::full, alpha(green, 0.65), green, true, false},
        {150, DeviceChargeState::discharging, alpha(Qt::white, 0.34), alpha(Qt::white, 0.72), false, false},
    };
    for (const auto &c : cases) {
        const auto look = DeviceBatteryBarLook::of(c.level, c.charge);
        EXPECT_EQ(look.outline, c.outline) << c.level;
        EXPECT_EQ(look.fill, c.fill) << c.level;
        EXPECT_EQ(look.bolt, c.bolt) << c.level;
        EXPECT_EQ(look.pulses, c.pulses) << c.level;
    }
}

TEST(DeviceBatteryBar, ChargeStatesFromQmlInts)
{
    DeviceLooks looks;
    EXPECT_EQ(looks.batteryBar(50, int(DeviceChargeState::charging)),
              DeviceBatteryBarLook::of(50, DeviceChargeState::charging));
    EXPECT_EQ(looks.batteryBar(50, int(DeviceChargeState::full)),
              DeviceBatteryBarLook::of(50, DeviceChargeState::full));
    // Ints that match no charge state fall back to unknown.
    for (const int odd : {-1, 4, 99})
        EXPECT_EQ(looks.batteryBar(50, odd), DeviceBatteryBarLook::of(50, DeviceChargeState::unknown)) << odd;
}
