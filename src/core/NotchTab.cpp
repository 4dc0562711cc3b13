#include "NotchTab.h"

#include "Lucide.h"

namespace {
struct TabInfo {
    QString label;
    const QStringList *glyph; // a catalogue member, shared
};

const QList<TabInfo> &tabTable()
{
    static const QList<TabInfo> table = {
        {QStringLiteral("Dashboard"), &Lucide::glance()},
        {QStringLiteral("Now Playing"), &Lucide::music()},
        {QStringLiteral("Calendar"), &Lucide::calendar()},
        {QStringLiteral("Day Progress"), &Lucide::activity()},
        {QStringLiteral("Todo"), &Lucide::checklist()},
        {QStringLiteral("Notes"), &Lucide::note()},
        {QStringLiteral("Pomodoro"), &Lucide::timer()},
        {QStringLiteral("AI Coding"), &Lucide::dev()},
        {QStringLiteral("Code Hosting"), &Lucide::pr()},
        {QStringLiteral("System"), &Lucide::cpu()},
        {QStringLiteral("Bluetooth"), &Lucide::bt()},
        {QStringLiteral("Screen Time"), &Lucide::pie()},
        {QStringLiteral("Audio"), &Lucide::headphones()},
        {QStringLiteral("Battery"), &Lucide::battery()},
        {QStringLiteral("Toggles"), &Lucide::sliders()},
        {QStringLiteral("Shelf"), &Lucide::shelf()},
        {QStringLiteral("Clipboard"), &Lucide::clip()},
        {QStringLiteral("Launcher"), &Lucide::apps()},
        {QStringLiteral("Translation"), &Lucide::globe()},
        {QStringLiteral("Quick AI"), &Lucide::spark()},
        {QStringLiteral("Color Picker"), &Lucide::pipette()},
        {QStringLiteral("Converter"), &Lucide::convert()},
        {QStringLiteral("World Clocks"), &Lucide::clock()},
        {QStringLiteral("Settings"), &Lucide::gear()},
    };
    return table;
}

struct HubInfo {
    QString label;
    QList<NotchTab> modules;
};

const QList<HubInfo> &hubTable()
{
    static const QList<HubInfo> table = {
        {QStringLiteral("Home"), {NotchTab::dashboard}},
        {QStringLiteral("Media"), {NotchTab::nowPlaying}},
        {QStringLiteral("Plan"), {NotchTab::calendar, NotchTab::dayProgress, NotchTab::todo, NotchTab::notes, NotchTab::timer}},
        {QStringLiteral("Dev"), {NotchTab::developer, NotchTab::codeHosting}},
        {QStringLiteral("System"), {NotchTab::glances, NotchTab::bluetooth, NotchTab::screenTime, NotchTab::audioSwitcher, NotchTab::batteryHealth, NotchTab::quickToggles}},
        {QStringLiteral("Files"), {NotchTab::shelf, NotchTab::clipboard}},
        {QStringLiteral("Tools"), {NotchTab::launcher, NotchTab::translation, NotchTab::quickAI, NotchTab::colorPicker, NotchTab::calculator, NotchTab::worldClock}},
        {QStringLiteral("Settings"), {NotchTab::settings}},
    };
    return table;
}
}

const QList<NotchTab> &Tabs::allCases()
{
    static const QList<NotchTab> all = [] {
        QList<NotchTab> list;
        for (int i = 0; i < tabTable().size(); ++i)
            list.append(NotchTab(i));
        return list;
    }();
    return all;
}

const QList<ModuleHub> &Tabs::allHubs()
{
    static const QList<ModuleHub> all = [] {
        QList<ModuleHub> list;
        for (int i = 0; i < hubTable().size(); ++i)
            list.append(ModuleHub(i));
        return list;
    }();
    return all;
}

QString Tabs::moduleLabel(NotchTab tab)
{
    return tabTable().at(int(tab)).label;
}

const QStringList &Tabs::glyph(NotchTab tab)
{
    return *tabTable().at(int(tab)).glyph;
}

QString Tabs::label(ModuleHub hub)
{
    return hubTable().at(int(hub)).label;
}

const QList<NotchTab> &Tabs::modules(ModuleHub hub)
{
    return hubTable().at(int(hub)).modules;
}

const QStringList &Tabs::glyph(ModuleHub hub)
{
    return glyph(modules(hub).value(0, NotchTab::dashboard));
}

ModuleHub Tabs::containing(NotchTab tab)
{
    for (ModuleHub hub : allHubs()) {
        if (modules(hub).contains(tab))
            return hub;
    }
    return ModuleHub::home;
}

HubNavStore &HubNavStore::shared()
{
    static HubNavStore store;
    return store;
}

NotchTab HubNavStore::module(ModuleHub hub) const
{
    const auto it = m_last.constFind(hub);
    if (it != m_last.constEnd())
        return *it;
    return Tabs::modules(hub).value(0, NotchTab::dashboard);
}

void HubNavStore::remember(NotchTab tab)
{
    m_last.insert(Tabs::containing(tab), tab);
}
