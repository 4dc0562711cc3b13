#include "NotchTab.h"

#include "Lucide.h"

#include <QCoreApplication>

namespace {
// Labels are marked for translation here and translated when asked for.
struct TabInfo {
    const char *label;
    const QStringList *glyph; // a catalogue member, shared
};

const QList<TabInfo> &tabTable()
{
    static const QList<TabInfo> table = {
        {QT_TRANSLATE_NOOP("Tabs", "Dashboard"), &Lucide::glance()},
        {QT_TRANSLATE_NOOP("Tabs", "Now Playing"), &Lucide::music()},
        {QT_TRANSLATE_NOOP("Tabs", "Calendar"), &Lucide::calendar()},
        {QT_TRANSLATE_NOOP("Tabs", "Day Progress"), &Lucide::activity()},
        {QT_TRANSLATE_NOOP("Tabs", "Todo"), &Lucide::checklist()},
        {QT_TRANSLATE_NOOP("Tabs", "Notes"), &Lucide::note()},
        {QT_TRANSLATE_NOOP("Tabs", "Pomodoro"), &Lucide::timer()},
        {QT_TRANSLATE_NOOP("Tabs", "AI Coding"), &Lucide::dev()},
        {QT_TRANSLATE_NOOP("Tabs", "Code Hosting"), &Lucide::pr()},
        {QT_TRANSLATE_NOOP("Tabs", "System"), &Lucide::cpu()},
        {QT_TRANSLATE_NOOP("Tabs", "Bluetooth"), &Lucide::bt()},
        {QT_TRANSLATE_NOOP("Tabs", "Screen Time"), &Lucide::pie()},
        {QT_TRANSLATE_NOOP("Tabs", "Audio"), &Lucide::headphones()},
        {QT_TRANSLATE_NOOP("Tabs", "Battery"), &Lucide::battery()},
        {QT_TRANSLATE_NOOP("Tabs", "Toggles"), &Lucide::sliders()},
        {QT_TRANSLATE_NOOP("Tabs", "Shelf"), &Lucide::shelf()},
        {QT_TRANSLATE_NOOP("Tabs", "Clipboard"), &Lucide::clip()},
        {QT_TRANSLATE_NOOP("Tabs", "Launcher"), &Lucide::apps()},
        {QT_TRANSLATE_NOOP("Tabs", "Translation"), &Lucide::globe()},
        {QT_TRANSLATE_NOOP("Tabs", "Quick AI"), &Lucide::spark()},
        {QT_TRANSLATE_NOOP("Tabs", "Color Picker"), &Lucide::pipette()},
        {QT_TRANSLATE_NOOP("Tabs", "Converter"), &Lucide::convert()},
        {QT_TRANSLATE_NOOP("Tabs", "World Clocks"), &Lucide::clock()},
        {QT_TRANSLATE_NOOP("Tabs", "Settings"), &Lucide::gear()},
    };
    return table;
}

struct HubInfo {
    const char *label;
    QList<NotchTab> modules;
};

const QList<HubInfo> &hubTable()
{
    static const QList<HubInfo> table = {
        {QT_TRANSLATE_NOOP("Tabs", "Home"), {NotchTab::Dashboard}},
        {QT_TRANSLATE_NOOP("Tabs", "Media"), {NotchTab::NowPlaying}},
        {QT_TRANSLATE_NOOP("Tabs", "Plan"),
         {NotchTab::Calendar, NotchTab::DayProgress, NotchTab::Todo, NotchTab::Notes, NotchTab::Timer}},
        {QT_TRANSLATE_NOOP("Tabs", "Dev"), {NotchTab::Developer, NotchTab::CodeHosting}},
        {QT_TRANSLATE_NOOP("Tabs", "System"),
         {NotchTab::Glances, NotchTab::Bluetooth, NotchTab::ScreenTime, NotchTab::AudioSwitcher,
          NotchTab::BatteryHealth, NotchTab::QuickToggles}},
        {QT_TRANSLATE_NOOP("Tabs", "Files"), {NotchTab::Shelf, NotchTab::Clipboard}},
        {QT_TRANSLATE_NOOP("Tabs", "Tools"),
         {NotchTab::Launcher, NotchTab::Translation, NotchTab::QuickAI, NotchTab::ColorPicker, NotchTab::Calculator,
          NotchTab::WorldClock}},
        {QT_TRANSLATE_NOOP("Tabs", "Settings"), {NotchTab::Settings}},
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
    return QCoreApplication::translate("Tabs", tabTable().at(int(tab)).label);
}

const QStringList &Tabs::glyph(NotchTab tab)
{
    return *tabTable().at(int(tab)).glyph;
}

QString Tabs::label(ModuleHub hub)
{
    return QCoreApplication::translate("Tabs", hubTable().at(int(hub)).label);
}

const QList<NotchTab> &Tabs::modules(ModuleHub hub)
{
    return hubTable().at(int(hub)).modules;
}

const QStringList &Tabs::glyph(ModuleHub hub)
{
    return glyph(modules(hub).value(0, NotchTab::Dashboard));
}

ModuleHub Tabs::containing(NotchTab tab)
{
    for (ModuleHub hub : allHubs()) {
        if (modules(hub).contains(tab))
            return hub;
    }
    return ModuleHub::Home;
}

NotchTab HubNavStore::module(ModuleHub hub) const
{
    const auto it = m_last.constFind(hub);
    if (it != m_last.constEnd())
        return *it;
    return Tabs::modules(hub).value(0, NotchTab::Dashboard);
}

void HubNavStore::remember(NotchTab tab)
{
    m_last.insert(Tabs::containing(tab), tab);
}
