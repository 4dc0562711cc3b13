/*
 * Checks which tab a press on a hub button opens. A press takes the hub, the current tab and a
 * store of the last tab per hub; it returns the tab to show and may record the tab being left, so
 * the order of calls on one store matters. The remaining tests cover the order of the rail, the
 * hubs that show a tab bar, and the tab captions.
 */
#include "panel/HubNavigation.h"

#include <gtest/gtest.h>

TEST(HubNavigation, HubButtonsShowTheRememberedTabOfTheirHub)
{
    HubNavStore store;
    NotchTab tab = NotchTab::Notes;

    // From notes, Tools opens on its first tab on a fresh run.
    tab = HubNavigation::select(ModuleHub::Tools, tab, store);
    EXPECT_EQ(tab, NotchTab::Launcher);
    // The tab bar moves to colorPicker; the panel records every tab change.
    tab = NotchTab::ColorPicker;
    store.remember(tab);

    tab = HubNavigation::select(ModuleHub::Plan, tab, store);
    // Nobody called remember for Notes: the first select stored it on leaving Plan. A fresh store
    // would answer Calendar here.
    EXPECT_EQ(tab, NotchTab::Notes);
    tab = HubNavigation::select(ModuleHub::Tools, tab, store);
    EXPECT_EQ(tab, NotchTab::ColorPicker);
}

TEST(HubNavigation, PressingTheSelectedHubKeepsTheCurrentTab)
{
    HubNavStore store;
    // The store is fresh, so Audio can only come from the tab passed in.
    EXPECT_EQ(HubNavigation::select(ModuleHub::System, NotchTab::Audio, store), NotchTab::Audio);
}

TEST(HubNavigation, LeavingAHubRemembersWhereTheUserWasEvenWithoutAPanelRecord)
{
    HubNavStore store;
    HubNavigation::select(ModuleHub::Home, NotchTab::Battery, store);
    EXPECT_EQ(store.module(ModuleHub::System), NotchTab::Battery);
}

TEST(HubNavigation, SettingsHubRecordsNothing)
{
    HubNavStore store;
    EXPECT_EQ(HubNavigation::select(ModuleHub::Settings, NotchTab::Todo, store), NotchTab::Settings);
    EXPECT_EQ(store.module(ModuleHub::Plan), NotchTab::Calendar);
}

// A panel with no hub memory installed answers every press as a fresh run would.
TEST(HubNavigation, WithoutAMemoryAPressIsAFreshRunsPress)
{
    for (const ModuleHub hub : Tabs::allHubs()) {
        for (const NotchTab current : {NotchTab::Notes, NotchTab::Audio, NotchTab::ColorPicker, NotchTab::Settings}) {
            // A new store for each pair, since a press can write to it and would change the
            // answers that follow.
            HubNavStore fresh;
            EXPECT_EQ(HubNavigation::select(hub, current), HubNavigation::select(hub, current, fresh))
                << int(hub) << " " << int(current);
        }
    }
    EXPECT_EQ(HubNavigation::select(ModuleHub::Tools, NotchTab::Notes), NotchTab::Launcher);
    EXPECT_EQ(HubNavigation::select(ModuleHub::Tools, NotchTab::ColorPicker), NotchTab::ColorPicker);
}

TEST(HubNavigation, RailPutsSettingsAloneAtTheBottom)
{
    EXPECT_EQ(HubNavigation::railTop(),
              (QList<ModuleHub>{ModuleHub::Home, ModuleHub::Media, ModuleHub::Plan, ModuleHub::Dev, ModuleHub::System,
                                ModuleHub::Files, ModuleHub::Tools}));
}

TEST(HubNavigation, TabBarShowsOnlyForHubsOfSeveralTabs)
{
    for (ModuleHub hub : Tabs::allHubs()) {
        // The single-tab hubs are named one by one, so a hub added later is expected to show a tab
        // bar unless it is listed here.
        const bool several = hub != ModuleHub::Home && hub != ModuleHub::Media && hub != ModuleHub::Settings;
        EXPECT_EQ(HubNavigation::showsTabBar(hub), several) << int(hub);
    }
}

TEST(HubNavigation, FourCaptionsAreShortened)
{
    const QHash<NotchTab, QString> shortened = {
        {NotchTab::DayProgress, "Progress"},
        {NotchTab::ScreenTime, "Screen"},
        {NotchTab::ColorPicker, "Colors"},
        {NotchTab::WorldClocks, "Clocks"},
    };
    // Tabs outside the table must keep their module label, so a fifth shortened caption would
    // fail.
    for (NotchTab tab : Tabs::allCases())
        EXPECT_EQ(HubNavigation::caption(tab), shortened.value(tab, Tabs::moduleLabel(tab))) << int(tab);
}
