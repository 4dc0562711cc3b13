/*
 * Checks the table that maps each tab to the name of its view, the arguments the view takes and an
 * optional fixed accent. The tests walk all tabs, so a new tab is checked for a usable and unique
 * view name as soon as it joins the list.
 */
#include "panel/ModuleRoutes.h"

#include <gtest/gtest.h>

#include <QSet>

TEST(ModuleRoutes, EveryTabHasItsOwnModuleView)
{
    QSet<QString> views;
    for (NotchTab tab : Tabs::allCases()) {
        const QString view = ModuleRoutes::route(tab).view;
        EXPECT_TRUE(view.endsWith("View")) << int(tab) << " " << view.toStdString();
        views.insert(view);
    }
    // The set drops duplicates, so equal sizes mean that no two tabs share a view.
    EXPECT_EQ(views.size(), Tabs::allCases().size());
    EXPECT_EQ(ModuleRoutes::route(NotchTab::Converter).view, "ConverterView");
    EXPECT_EQ(ModuleRoutes::route(NotchTab::Notes).view, "NotesModuleView");
    EXPECT_EQ(ModuleRoutes::route(NotchTab::Pomodoro).view, "TimerTabView");
    EXPECT_EQ(ModuleRoutes::route(NotchTab::Settings).view, "SettingsPanelView");
}

TEST(ModuleRoutes, OnlySomeModulesTakeThePanelViewModel)
{
    const QSet<NotchTab> withVm = {NotchTab::Dashboard,   NotchTab::NowPlaying, NotchTab::Calendar,
                                   NotchTab::CodeHosting, NotchTab::Shelf,      NotchTab::Translation,
                                   NotchTab::QuickAI,     NotchTab::Settings};
    // Checked both ways: a listed module must take the view model, and a module outside the set
    // must not.
    for (NotchTab tab : Tabs::allCases())
        EXPECT_EQ(ModuleRoutes::route(tab).arguments.contains("vm"), withVm.contains(tab)) << int(tab);
    EXPECT_TRUE(ModuleRoutes::route(NotchTab::NowPlaying).arguments.contains("artworkNamespace"));
}

TEST(ModuleRoutes, ThreeModulesHaveAFixedAccent)
{
    for (NotchTab tab : Tabs::allCases()) {
        const ModuleRoutes::Route route = ModuleRoutes::route(tab);
        // The argument and the colour name go together: a route has both or neither.
        EXPECT_EQ(route.arguments.contains("accent"), !route.accent.isEmpty()) << int(tab);
    }
    EXPECT_EQ(ModuleRoutes::route(NotchTab::Audio).accent, "coral");
    EXPECT_EQ(ModuleRoutes::route(NotchTab::ColorPicker).accent, "translation");
    EXPECT_EQ(ModuleRoutes::route(NotchTab::WorldClocks).accent, "plan");
}
