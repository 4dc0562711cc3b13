/*
 * Checks how percent, charging and plug readings become the battery glance's state, first through
 * static functions with no objects, then through a live monitor fed by a fake UPower. The static
 * part fixes the rules, and the live part shows that device changes reach the glance's getters and
 * its signal.
 */
#include "BatteryGlance.h"
#include "FakeUPowerClient.h"
#include "PowerMonitor.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(BatteryGlance, ChargeStateAndBatteryGroupOfTheComputersBattery)
{
    using S = DeviceChargeState;
    // The arguments are percent, charging, on AC. Charging wins even at 100 or without AC. Full
    // needs both 100 and AC, so 99 on AC without charging is unknown.
    EXPECT_EQ(BatteryGlance::macChargeState(50, true, true), S::charging);
    EXPECT_EQ(BatteryGlance::macChargeState(100, true, false), S::charging);
    EXPECT_EQ(BatteryGlance::macChargeState(100, false, true), S::full);
    EXPECT_EQ(BatteryGlance::macChargeState(99, false, true), S::unknown);
    EXPECT_EQ(BatteryGlance::macChargeState(100, false, false), S::discharging);

    using Group = BatteryGlance::BatteryGroup;
    struct Case {
        const char *name;
        std::optional<int> percent;
        bool charging, onAC;
        std::optional<Group> group;
    };
    // Low includes 20 and starts nowhere above it, and it ignores the plug: 5 % while charging is
    // still low.
    const Case cases[] = {
        {"no battery", std::nullopt, false, true, std::nullopt},
        {"on battery at 20 %", 20, false, false, Group{20, false, true, S::discharging}},
        {"on battery at 21 %", 21, false, false, Group{21, false, false, S::discharging}},
        {"charging at 5 %", 5, true, true, Group{5, true, true, S::charging}},
        {"on AC at 100 %", 100, false, true, Group{100, true, false, S::full}},
        {"on AC at 80 %", 80, false, true, Group{80, true, false, S::unknown}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BatteryGlance::batteryGroup(c.percent, c.charging, c.onAC), c.group);
    }

    // The group follows the power monitor: no battery, no group; a low battery appears live.
    FakeUPowerClient upower;
    FakeKeepAwakeLock lock;
    PowerMonitor power{upower, lock};
    power.start();
    BatteryGlance glance(&power);
    EXPECT_FALSE(glance.hasBattery());
    EXPECT_EQ(glance.batteryText(), "");
    QSignalSpy battery(&glance, &BatteryGlance::batteryChanged);
    upower.set(FakeUPowerClient::batteryPath, FakeUPowerClient::battery(15, 2));
    upower.set(FakeUPowerClient::acPath, FakeUPowerClient::linePower(false));
    // Two devices arrive one after the other and each may notify, so only a minimum is checked.
    EXPECT_GE(battery.count(), 1);
    EXPECT_TRUE(glance.hasBattery());
    EXPECT_EQ(glance.batteryPercent(), 15);
    EXPECT_EQ(glance.batteryText(), "15%");
    EXPECT_TRUE(glance.batteryLow());
    EXPECT_FALSE(glance.showsPlug());
    EXPECT_EQ(glance.chargeState(), int(S::discharging));
}
