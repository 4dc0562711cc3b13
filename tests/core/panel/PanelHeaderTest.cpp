/*
 * Checks the rules that turn the panel's state into header controls, and the two measures that
 * keep the header clear of the notch. Each case fills an inputs struct and reads back the flags
 * and texts computed from it, with no user interface involved.
 */
#include "panel/PanelHeader.h"

#include <gtest/gtest.h>

TEST(PanelHeader, BatteryItemFollowsTheInternalBatteryAndPower)
{
    const struct {
        // No value means no internal battery, which differs from 0: an empty battery is still
        // shown, as "0%".
        std::optional<int> percent;
        bool charging;
        bool onAC;
        bool battery;
        bool plug;
        const char *text;
    } cases[] = {
        {std::nullopt, true, true, false, false, ""}, // no internal battery: nothing, not even the plug
        {47, false, false, true, false, "47%"},       {47, true, false, true, true, "47%"},
        {100, false, true, true, true, "100%"}, // charged on AC: plug although not charging
        {0, false, false, true, false, "0%"},
    };
    for (const auto &c : cases) {
        PanelHeader::Inputs in;
        in.batteryPercent = c.percent;
        in.isCharging = c.charging;
        in.onACPower = c.onAC;
        const PanelHeader::Controls out = PanelHeader::controls(in);
        EXPECT_EQ(out.battery, c.battery) << c.text;
        EXPECT_EQ(out.plug, c.plug) << c.text;
        EXPECT_EQ(out.batteryText, QString::fromUtf8(c.text));
    }
}

TEST(PanelHeader, PillSettingsStateAndUpdateFollowTheirInputs)
{
    for (NotchTab tab : Tabs::allCases()) {
        PanelHeader::Inputs in;
        in.tab = tab;
        const PanelHeader::Controls out = PanelHeader::controls(in);
        EXPECT_EQ(out.profilePill, tab == NotchTab::Dashboard) << int(tab);
        EXPECT_EQ(out.settingsOn, tab == NotchTab::Settings) << int(tab);
        // Nothing offered an update in these inputs, so the default must be no update on every
        // tab.
        EXPECT_FALSE(out.update);
    }
    PanelHeader::Inputs in;
    in.offersUpdate = true;
    EXPECT_TRUE(PanelHeader::controls(in).update);
}

TEST(PanelHeader, HeightAndMiddleGapKeepClearOfTheNotch)
{
    EXPECT_EQ(PanelHeader::height(0), 34);
    EXPECT_EQ(PanelHeader::height(30), 34);
    // 37 + 4 = 41, while 30 + 4 only reaches the minimum of 34.
    EXPECT_EQ(PanelHeader::height(37), 41);
    // Without a notch the width passed in is ignored and the gap stays at 16.
    EXPECT_EQ(PanelHeader::middleGap(false, 196), 16);
    EXPECT_EQ(PanelHeader::middleGap(true, 185), 185);
}
