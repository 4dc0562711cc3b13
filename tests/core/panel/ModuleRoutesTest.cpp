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
    EXPECT_EQ(views.size(), Tabs::allCases().size());
    EXPECT_EQ(ModuleRoutes::route(NotchTab::calculator).view, "ConverterView");
    EXPECT_EQ(ModuleRoutes::route(NotchTab::notes).view, "NotesModuleView");
    EXPECT_EQ(ModuleRoutes::route(NotchTab::timer).view, "TimerTabView");
    EXPECT_EQ(ModuleRoutes::route(NotchTab::settings).view, "SettingsPanelView");
}

TEST(ModuleRoutes, OnlySomeModulesTakeThePanelViewModel)
{
    const QSet<NotchTab> withVm = {NotchTab::dashboard, NotchTab::nowPlaying, NotchTab::calendar,
                                   NotchTab::todo, NotchTab::notes, NotchTab::codeHosting, NotchTab::shelf,
                                   NotchTab::translation,
                                   NotchTab::quickAI};
    for (NotchTab tab : Tabs::allCases())
        EXPECT_EQ(ModuleRoutes::route(tab).arguments.contains("vm"), withVm.contains(tab)) << int(tab);
    EXPECT_TRUE(ModuleRoutes::route(NotchTab::nowPlaying).arguments.contains("artworkNamespace"));
}

TEST(ModuleRoutes, ThreeModulesHaveAFixedAccent)
{
    for (NotchTab tab : Tabs::allCases()) {
        const ModuleRoutes::Route route = ModuleRoutes::route(tab);
        EXPECT_EQ(route.arguments.contains("accent"), !route.accent.isEmpty()) << int(tab);
    }
    EXPECT_EQ(ModuleRoutes::route(NotchTab::audioSwitcher).accent, "coral");
    EXPECT_EQ(ModuleRoutes::route(NotchTab::colorPicker).accent, "translation");
    EXPECT_EQ(ModuleRoutes::route(NotchTab::worldClock).accent, "plan");
}
