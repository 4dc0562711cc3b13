/*
 * Fixes the tile's texts and colours as plain functions of their arguments: charging outranks the
 * plug, so (true, false) still reads "Charging".
 */
#include "BatteryTileText.h"

#include "DS.h"

#include <gtest/gtest.h>

TEST(BatteryTileText, PowerLineAndPercent)
{
    using namespace BatteryTileText;
    EXPECT_EQ(powerText(true, true), "Charging");
    EXPECT_EQ(powerText(true, false), "Charging");
    EXPECT_EQ(powerText(false, true), "Plugged in");
    EXPECT_EQ(powerText(false, false), "On battery");
    EXPECT_EQ(powerColor(true), DS::batteryGreen());
    EXPECT_EQ(powerColor(false), DS::textSecondary());
    EXPECT_EQ(percentText(87), "87%");
}
