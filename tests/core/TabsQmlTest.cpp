#include "Lucide.h"
#include "NotchTab.h"
#include "TabsQml.h"

#include <QMetaEnum>
#include <gtest/gtest.h>

// Every tab's glyph is its catalogue member (the very same list), and every hub's icon is its
// first tab's glyph.
TEST(ModuleHub, GlyphsAreCatalogueMembers)
{
    const QList<const QStringList *> expected = {
        &Lucide::glance(),  &Lucide::music(),   &Lucide::calendar(),   &Lucide::activity(), &Lucide::checklist(),
        &Lucide::note(),    &Lucide::timer(),   &Lucide::dev(),        &Lucide::pr(),       &Lucide::cpu(),
        &Lucide::bt(),      &Lucide::pie(),     &Lucide::headphones(), &Lucide::battery(),  &Lucide::sliders(),
        &Lucide::shelf(),   &Lucide::clip(),    &Lucide::apps(),       &Lucide::globe(),    &Lucide::spark(),
        &Lucide::pipette(), &Lucide::convert(), &Lucide::clock(),      &Lucide::gear(),
    };
    ASSERT_EQ(expected.size(), Tabs::allCases().size());
    for (NotchTab tab : Tabs::allCases())
        EXPECT_EQ(&Tabs::glyph(tab), expected.at(int(tab))) << Tabs::moduleLabel(tab).toStdString();
    for (ModuleHub hub : Tabs::allHubs())
        EXPECT_EQ(&Tabs::glyph(hub), &Tabs::glyph(Tabs::modules(hub).first()));
    EXPECT_EQ(Tabs::glyph(ModuleHub::Plan), Lucide::calendar());
    EXPECT_EQ(Tabs::glyph(ModuleHub::Tools), Lucide::apps());
}

TEST(ModuleHub, LabelsAndMembership)
{
    const QStringList hubLabels = {"Home", "Media", "Plan", "Dev", "System", "Files", "Tools", "Settings"};
    const QList<int> hubSizes = {1, 1, 5, 2, 6, 2, 6, 1};
    for (ModuleHub hub : Tabs::allHubs()) {
        EXPECT_EQ(Tabs::label(hub), hubLabels.at(int(hub)));
        EXPECT_EQ(Tabs::modules(hub).size(), hubSizes.at(int(hub)));
        for (NotchTab tab : Tabs::modules(hub))
            EXPECT_EQ(Tabs::containing(tab), hub);
    }
    const struct {
        NotchTab tab;
        const char *label;
    } renamed[] = {{NotchTab::Timer, "Pomodoro"},         {NotchTab::Developer, "AI Coding"},
                   {NotchTab::Glances, "System"},         {NotchTab::AudioSwitcher, "Audio"},
                   {NotchTab::BatteryHealth, "Battery"},  {NotchTab::QuickToggles, "Toggles"},
                   {NotchTab::Calculator, "Converter"},   {NotchTab::NowPlaying, "Now Playing"},
                   {NotchTab::WorldClock, "World Clocks"}};
    for (const auto &r : renamed)
        EXPECT_EQ(Tabs::moduleLabel(r.tab), QString::fromLatin1(r.label));
}

// What views see through the "Tabs" and "Hubs" singletons; stray ints answer harmlessly.
TEST(ModuleHubs, AnswerForIntTabsAndHubs)
{
    NotchTabs tabs;
    ModuleHubs hubs;
    EXPECT_EQ(tabs.all().size(), QMetaEnum::fromType<NotchTab>().keyCount());
    EXPECT_EQ(tabs.label(int(NotchTab::Timer)), QStringLiteral("Pomodoro"));
    EXPECT_EQ(tabs.glyph(int(NotchTab::Settings)), Lucide::gear());
    EXPECT_EQ(tabs.hub(int(NotchTab::Clipboard)), int(ModuleHub::Files));
    EXPECT_EQ(hubs.all(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(hubs.modules(int(ModuleHub::Dev)), QList<int>({int(NotchTab::Developer), int(NotchTab::CodeHosting)}));
    EXPECT_EQ(hubs.glyph(int(ModuleHub::Files)), Lucide::shelf());
    EXPECT_EQ(hubs.label(int(ModuleHub::System)), QStringLiteral("System"));
    EXPECT_EQ(hubs.containing(int(NotchTab::WorldClock)), int(ModuleHub::Tools));

    EXPECT_EQ(tabs.label(99), QString());
    EXPECT_TRUE(tabs.glyph(-1).isEmpty());
    EXPECT_EQ(hubs.containing(-3), int(ModuleHub::Home));
    EXPECT_TRUE(hubs.modules(8).isEmpty());
}
