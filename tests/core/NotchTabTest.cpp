#include "NotchTab.h"

#include <gtest/gtest.h>

TEST(ModuleHub, EveryTabBelongsToExactlyOneHubInDeclarationOrder)
{
    QList<NotchTab> walked;
    for (ModuleHub hub : Tabs::allHubs()) {
        EXPECT_FALSE(Tabs::modules(hub).isEmpty());
        walked += Tabs::modules(hub);
    }
    EXPECT_EQ(walked, Tabs::allCases());
    EXPECT_EQ(Tabs::allCases().size(), 24);
}

TEST(ModuleHub, ContainingAndHubIcons)
{
    EXPECT_EQ(Tabs::containing(NotchTab::timer), ModuleHub::plan);
    EXPECT_EQ(Tabs::containing(NotchTab::glances), ModuleHub::system);
    EXPECT_EQ(Tabs::containing(NotchTab::settings), ModuleHub::settings);
    EXPECT_EQ(&Tabs::glyph(ModuleHub::home), &Tabs::glyph(NotchTab::dashboard));
    EXPECT_EQ(&Tabs::glyph(ModuleHub::files), &Tabs::glyph(NotchTab::shelf));
    EXPECT_EQ(Tabs::moduleLabel(NotchTab::calculator), QStringLiteral("Converter"));
    EXPECT_EQ(Tabs::label(ModuleHub::system), Tabs::moduleLabel(NotchTab::glances));
    EXPECT_TRUE(Tabs::glyph(NotchTab::colorPicker).first().startsWith(QLatin1Char('m')));
}

TEST(HubNavStore, RemembersLastTabPerHub)
{
    HubNavStore store;
    EXPECT_EQ(store.module(ModuleHub::tools), NotchTab::launcher);
    EXPECT_EQ(store.module(ModuleHub::plan), NotchTab::calendar);
    store.remember(NotchTab::quickAI);
    EXPECT_EQ(store.module(ModuleHub::tools), NotchTab::quickAI);
    EXPECT_EQ(store.module(ModuleHub::plan), NotchTab::calendar);
    store.remember(NotchTab::settings);
    EXPECT_EQ(store.module(ModuleHub::settings), NotchTab::settings);
    EXPECT_EQ(store.module(ModuleHub::tools), NotchTab::quickAI);
}
