#include "panel/HubNavigation.h"

#include <gtest/gtest.h>

TEST(HubNavigation, HubButtonsShowTheRememberedTabOfTheirHub)
{
    HubNavStore store;
    NotchTab tab = NotchTab::notes;

    // From notes, Tools opens on its first tab on a fresh run.
    tab = HubNavigation::select(ModuleHub::tools, tab, store);
    EXPECT_EQ(tab, NotchTab::launcher);
    // The tab bar moves to colorPicker; the panel records every tab change.
    tab = NotchTab::colorPicker;
    store.remember(tab);

    tab = HubNavigation::select(ModuleHub::plan, tab, store);
    EXPECT_EQ(tab, NotchTab::notes);
    tab = HubNavigation::select(ModuleHub::tools, tab, store);
    EXPECT_EQ(tab, NotchTab::colorPicker);
}

TEST(HubNavigation, PressingTheSelectedHubKeepsTheCurrentTab)
{
    HubNavStore store;
    EXPECT_EQ(HubNavigation::select(ModuleHub::system, NotchTab::audioSwitcher, store), NotchTab::audioSwitcher);
}

TEST(HubNavigation, LeavingAHubRemembersWhereTheUserWasEvenWithoutAPanelRecord)
{
    HubNavStore store;
    HubNavigation::select(ModuleHub::home, NotchTab::batteryHealth, store);
    EXPECT_EQ(store.module(ModuleHub::system), NotchTab::batteryHealth);
}

TEST(HubNavigation, SettingsHubRecordsNothing)
{
    HubNavStore store;
    EXPECT_EQ(HubNavigation::select(ModuleHub::settings, NotchTab::todo, store), NotchTab::settings);
    EXPECT_EQ(store.module(ModuleHub::plan), NotchTab::calendar);
}

TEST(HubNavigation, RailPutsSettingsAloneAtTheBottom)
{
    EXPECT_EQ(HubNavigation::railTop(),
              (QList<ModuleHub>{ModuleHub::home, ModuleHub::media, ModuleHub::plan, ModuleHub::dev,
                                ModuleHub::system, ModuleHub::files, ModuleHub::tools}));
}

TEST(HubNavigation, TabBarShowsOnlyForHubsOfSeveralTabs)
{
    for (ModuleHub hub : Tabs::allHubs()) {
        const bool several = hub != ModuleHub::home && hub != ModuleHub::media && hub != ModuleHub::settings;
        EXPECT_EQ(HubNavigation::showsTabBar(hub), several) << int(hub);
    }
}

TEST(HubNavigation, FourCaptionsAreShortened)
{
    const QHash<NotchTab, QString> shortened = {
        {NotchTab::dayProgress, "Progress"},
        {NotchTab::screenTime, "Screen"},
        {NotchTab::colorPicker, "Colors"},
        {NotchTab::worldClock, "Clocks"},
    };
    for (NotchTab tab : Tabs::allCases())
        EXPECT_EQ(HubNavigation::caption(tab), shortened.value(tab, Tabs::moduleLabel(tab))) << int(tab);
}

TEST(HubNavigation, TooltipEndsEightPointsLeftOfTheButtonCentredOnIt)
{
    EXPECT_EQ(HubNavigation::tooltipRow(QRectF(620, 40, 27, 27)), QRectF(0, 40, 612, 27));
    // A button hard at the left edge leaves no room rather than a negative width.
    EXPECT_EQ(HubNavigation::tooltipRow(QRectF(5, 10, 27, 27)), QRectF(0, 10, 0, 27));
}
