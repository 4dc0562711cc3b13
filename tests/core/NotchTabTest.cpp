#include "NotchTab.h"
#include "TabTable.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

TEST(ModuleHub, EveryTabBelongsToExactlyOneHubInDeclarationOrder)
{
    QList<NotchTab> walked;
    for (ModuleHub hub : Tabs::allHubs()) {
        EXPECT_FALSE(Tabs::modules(hub).isEmpty());
        walked += Tabs::modules(hub);
    }
    EXPECT_EQ(walked, Tabs::allCases());
    EXPECT_EQ(Tabs::allCases().size(), QMetaEnum::fromType<NotchTab>().keyCount());
}

// One row per tab carries all that differs by tab (label, glyph, hub, accent, route), found by
// the tab it names; rows are kept in enum order so the table reads like the enum.
TEST(TabTable, EveryTabHasOneRowNamingIt)
{
    const QMetaEnum tabs = QMetaEnum::fromType<NotchTab>();
    ASSERT_EQ(Tabs::rows().size(), tabs.keyCount());
    for (int value = 0; value < tabs.keyCount(); ++value) {
        const TabRow &row = Tabs::row(NotchTab(value));
        EXPECT_EQ(int(row.tab), value) << tabs.valueToKey(value);
        EXPECT_TRUE(row.label && *row.label) << tabs.valueToKey(value);
        EXPECT_FALSE(row.glyph->isEmpty()) << tabs.valueToKey(value);
        EXPECT_FALSE(row.route.view.isEmpty()) << tabs.valueToKey(value);
    }
}

// The names in code and on disk are the label the user sees, so a tab is found by what it
// shows: "AI Coding" is NotchTab::AICoding and its views live in src/ui/aicoding.
TEST(TabTable, EveryTabAndItsViewFolderAreNamedAfterItsLabel)
{
    const QMetaEnum tabs = QMetaEnum::fromType<NotchTab>();
    for (const TabRow &row : Tabs::rows()) {
        QString name = QString::fromLatin1(row.label);
        name.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
        EXPECT_EQ(QString::fromLatin1(tabs.valueToKey(int(row.tab))), name) << row.label;
        // A route without a folder is a module not built yet (ViewNames).
        if (!row.route.folder.isEmpty()) {
            EXPECT_EQ(row.route.folder, name.toLower()) << row.label;
        }
    }
}

TEST(ModuleHub, ContainingAndHubIcons)
{
    EXPECT_EQ(Tabs::containing(NotchTab::Pomodoro), ModuleHub::Plan);
    EXPECT_EQ(Tabs::containing(NotchTab::System), ModuleHub::System);
    EXPECT_EQ(Tabs::containing(NotchTab::Settings), ModuleHub::Settings);
    EXPECT_EQ(&Tabs::glyph(ModuleHub::Home), &Tabs::glyph(NotchTab::Dashboard));
    EXPECT_EQ(&Tabs::glyph(ModuleHub::Files), &Tabs::glyph(NotchTab::Shelf));
    EXPECT_EQ(Tabs::moduleLabel(NotchTab::Converter), QStringLiteral("Converter"));
    EXPECT_EQ(Tabs::label(ModuleHub::System), Tabs::moduleLabel(NotchTab::System));
    EXPECT_TRUE(Tabs::glyph(NotchTab::ColorPicker).first().startsWith(QLatin1Char('m')));
}

TEST(HubNavStore, RemembersLastTabPerHub)
{
    HubNavStore store;
    EXPECT_EQ(store.module(ModuleHub::Tools), NotchTab::Launcher);
    EXPECT_EQ(store.module(ModuleHub::Plan), NotchTab::Calendar);
    store.remember(NotchTab::QuickAI);
    EXPECT_EQ(store.module(ModuleHub::Tools), NotchTab::QuickAI);
    EXPECT_EQ(store.module(ModuleHub::Plan), NotchTab::Calendar);
    store.remember(NotchTab::Settings);
    EXPECT_EQ(store.module(ModuleHub::Settings), NotchTab::Settings);
    EXPECT_EQ(store.module(ModuleHub::Tools), NotchTab::QuickAI);
}
