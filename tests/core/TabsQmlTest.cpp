/*
 * Checks how tabs and hubs are tied together: each tab has a glyph and a label and belongs to one
 * hub, and each hub takes its icon from its first tab. The first three tests use the typed
 * functions in Tabs with the enums. The last one goes through the NotchTabs and ModuleHubs
 * objects, which take and return plain ints and so must also cope with values outside the enums.
 */
#include "Lucide.h"
#include "NotchTab.h"
#include "TabsQml.h"

#include <QMetaEnum>
#include <gtest/gtest.h>

#include <algorithm>

// Every tab's glyph is a catalogue member (the tabs below: the very same list), and every hub's
// icon is its first tab's glyph.
TEST(ModuleHub, GlyphsAreCatalogueMembers)
{
    // The glyph member is a reference because the loop below compares addresses. Tabs::glyph has
    // to return the catalogue's own list; a copy with equal paths would fail.
    const struct {
        NotchTab tab;
        const QStringList &glyph;
    } pinned[] = {
        {NotchTab::Dashboard, Lucide::home()},      {NotchTab::NowPlaying, Lucide::music()},
        {NotchTab::Calendar, Lucide::calendar()},   {NotchTab::DayProgress, Lucide::activity()},
        {NotchTab::Todo, Lucide::checklist()},      {NotchTab::Notes, Lucide::note()},
        {NotchTab::Pomodoro, Lucide::timer()},      {NotchTab::AICoding, Lucide::dev()},
        {NotchTab::CodeHosting, Lucide::pr()},      {NotchTab::System, Lucide::cpu()},
        {NotchTab::Bluetooth, Lucide::bt()},        {NotchTab::ScreenTime, Lucide::pie()},
        {NotchTab::Audio, Lucide::headphones()},    {NotchTab::Battery, Lucide::battery()},
        {NotchTab::Toggles, Lucide::sliders()},     {NotchTab::Shelf, Lucide::shelf()},
        {NotchTab::Clipboard, Lucide::clip()},      {NotchTab::Launcher, Lucide::apps()},
        {NotchTab::Translation, Lucide::globe()},   {NotchTab::QuickAI, Lucide::spark()},
        {NotchTab::ColorPicker, Lucide::pipette()}, {NotchTab::Converter, Lucide::convert()},
        {NotchTab::WorldClocks, Lucide::clock()},   {NotchTab::Settings, Lucide::gear()},
    };
    for (const auto &p : pinned)
        EXPECT_EQ(&Tabs::glyph(p.tab), &p.glyph) << Tabs::moduleLabel(p.tab).toStdString();
    // This loop also covers a tab that has no row in the table above. It compares contents, so
    // equal paths under some catalogue name are enough.
    for (NotchTab tab : Tabs::allCases()) {
        const QStringList &glyph = Tabs::glyph(tab);
        EXPECT_TRUE(std::any_of(Lucide::all().begin(), Lucide::all().end(), [&](const Lucide::Member &m) {
            return m.paths == glyph;
        })) << Tabs::moduleLabel(tab).toStdString();
    }
    // Every hub needs at least one tab, because first() must not be called on an empty list.
    // Moving another tab to the front of a hub changes the hub's icon.
    for (ModuleHub hub : Tabs::allHubs())
        EXPECT_EQ(&Tabs::glyph(hub), &Tabs::glyph(Tabs::modules(hub).first()));
    EXPECT_EQ(Tabs::glyph(ModuleHub::Plan), Lucide::calendar());
    EXPECT_EQ(Tabs::glyph(ModuleHub::Tools), Lucide::apps());
}

// The rail tells every hub apart by its icon alone: no two hubs draw the same paths (the
// catalogue holds one drawing under two names, `bt` and `bluetooth`). Home is the house: the
// board's old mosaic read as the Launcher's grid of squares at the rail's 14 px.
TEST(ModuleHub, EveryHubHasARailIconOfItsOwn)
{
    const QList<ModuleHub> &hubs = Tabs::allHubs();
    // Starting b at a + 1 compares each pair once and never a hub with itself. The lists are
    // compared by content, because two names for one drawing would have different addresses and
    // still look alike.
    for (qsizetype a = 0; a < hubs.size(); ++a) {
        for (qsizetype b = a + 1; b < hubs.size(); ++b)
            EXPECT_NE(Tabs::glyph(hubs.at(a)), Tabs::glyph(hubs.at(b)))
                << Tabs::label(hubs.at(a)).toStdString() << " and " << Tabs::label(hubs.at(b)).toStdString();
    }
    EXPECT_EQ(Tabs::glyph(ModuleHub::Home), Lucide::home());
}

TEST(ModuleHub, LabelsAndMembership)
{
    // Both tables are indexed by int(hub), so their rows must follow the enum values from 0 to 7.
    const QStringList hubLabels = {"Home", "Media", "Plan", "Dev", "System", "Files", "Tools", "Settings"};
    // Each hub opens with these tabs in this order; a tab added later joins its hub's end.
    const QList<QList<NotchTab>> members = {
        {NotchTab::Dashboard},
        {NotchTab::NowPlaying},
        {NotchTab::Calendar, NotchTab::DayProgress, NotchTab::Todo, NotchTab::Notes, NotchTab::Pomodoro},
        {NotchTab::AICoding, NotchTab::CodeHosting},
        {NotchTab::System, NotchTab::Bluetooth, NotchTab::ScreenTime, NotchTab::Audio, NotchTab::Battery,
         NotchTab::Toggles},
        {NotchTab::Shelf, NotchTab::Clipboard},
        {NotchTab::Launcher, NotchTab::Translation, NotchTab::QuickAI, NotchTab::ColorPicker, NotchTab::Converter,
         NotchTab::WorldClocks},
        {NotchTab::Settings},
    };
    // A new hub without a row stops the test here, before members.at() would run past the end.
    ASSERT_EQ(members.size(), Tabs::allHubs().size());
    QList<NotchTab> seen;
    for (ModuleHub hub : Tabs::allHubs()) {
        EXPECT_EQ(Tabs::label(hub), hubLabels.at(int(hub)));
        const QList<NotchTab> &expected = members.at(int(hub));
        // Only the opening tabs are compared, so a tab appended to a hub passes while an insertion
        // or a swap fails.
        EXPECT_EQ(Tabs::modules(hub).mid(0, expected.size()), expected) << hubLabels.at(int(hub)).toStdString();
        for (NotchTab tab : Tabs::modules(hub)) {
            // containing() must be the inverse of modules(): a tab listed by a hub has to lead
            // back to that hub.
            EXPECT_EQ(Tabs::containing(tab), hub);
            // No tab may turn up twice. Together with the count after the loop, this also shows
            // that no tab was left out.
            EXPECT_FALSE(seen.contains(tab));
            seen.append(tab);
        }
    }
    // Every tab is in exactly one hub.
    EXPECT_EQ(seen.size(), Tabs::allCases().size());
    const struct {
        NotchTab tab;
        const char *label;
    } renamed[] = {{NotchTab::Pomodoro, "Pomodoro"},       {NotchTab::AICoding, "AI Coding"},
                   {NotchTab::System, "System"},           {NotchTab::Audio, "Audio"},
                   {NotchTab::Battery, "Battery"},         {NotchTab::Toggles, "Toggles"},
                   {NotchTab::Converter, "Converter"},     {NotchTab::NowPlaying, "Now Playing"},
                   {NotchTab::WorldClocks, "World Clocks"}};
    for (const auto &r : renamed)
        EXPECT_EQ(Tabs::moduleLabel(r.tab), QString::fromLatin1(r.label));
}

// What views see through the "Tabs" and "Hubs" singletons; stray ints answer harmlessly.
TEST(ModuleHubs, AnswerForIntTabsAndHubs)
{
    NotchTabs tabs;
    ModuleHubs hubs;
    // The enum's meta-object supplies the count, so a value added to NotchTab but missing from the
    // list is noticed here.
    EXPECT_EQ(tabs.all().size(), QMetaEnum::fromType<NotchTab>().keyCount());
    EXPECT_EQ(tabs.label(int(NotchTab::Pomodoro)), QStringLiteral("Pomodoro"));
    EXPECT_EQ(tabs.glyph(int(NotchTab::Settings)), Lucide::gear());
    EXPECT_EQ(tabs.hub(int(NotchTab::Clipboard)), int(ModuleHub::Files));
    EXPECT_EQ(hubs.all(), QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(hubs.modules(int(ModuleHub::Dev)), QList<int>({int(NotchTab::AICoding), int(NotchTab::CodeHosting)}));
    EXPECT_EQ(hubs.glyph(int(ModuleHub::Files)), Lucide::shelf());
    EXPECT_EQ(hubs.label(int(ModuleHub::System)), QStringLiteral("System"));
    EXPECT_EQ(hubs.containing(int(NotchTab::WorldClocks)), int(ModuleHub::Tools));

    EXPECT_EQ(tabs.label(99), QString());
    EXPECT_TRUE(tabs.glyph(-1).isEmpty());
    // A hub number has no empty value to fall back on, so an unknown tab leads to Home, while
    // labels, glyphs and lists come back empty.
    EXPECT_EQ(hubs.containing(-3), int(ModuleHub::Home));
    // 8 is the first number past the last hub, 7.
    EXPECT_TRUE(hubs.modules(8).isEmpty());
}
