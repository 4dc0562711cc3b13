/*
 * Builds the tables of tabs and hubs once and answers lookups from them. Tabs::rows() checks the
 * table against the NotchTab enum and puts it in enum order; row(), allCases() and hubModules()
 * build on that, and HubNavStore falls back on a hub's first module until a tab of it is
 * remembered. Enum values serve directly as list positions, so NotchTab and ModuleHub must count
 * from 0 without gaps and hubLabels() must follow ModuleHub's order.
 */
#include "NotchTab.h"

#include "DS.h"
#include "Log.h"
#include "Lucide.h"
#include "TabTable.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <cstdlib>

namespace {
// A table the program is built with that breaks its own rule is a programming error (TabTable.*
// catch it first): said once through the log, then the program stops rather than route wrongly.
[[noreturn]] void broken(const QString &why)
{
    // Written before the abort, which ends the process without running destructors or exit
    // handlers.
    Log::write(why);
    std::abort();
}

// Columns: tab, hub, label, glyph, panel accent, accent follows the music, module route
// (view folder under src/ui, view, the panel's objects it gets, fixed module accent).
QList<TabRow> tabTable()
{
    using H = ModuleHub;
    using T = NotchTab;
    using A = DS::Accent;
    // The panel's objects a router hands its view (ModuleRoutes::Route::arguments).
    const QString vm = QStringLiteral("vm");
    const QString artwork = QStringLiteral("artworkNamespace");
    const QString accent = QStringLiteral("accent");
    // clang-format off
    return {
        {T::Dashboard, H::Home, QT_TRANSLATE_NOOP("Tabs", "Dashboard"), &Lucide::home(), &A::coral, true, {"dashboard", "DashboardView", {vm}, {}}},
        {T::NowPlaying, H::Media, QT_TRANSLATE_NOOP("Tabs", "Now Playing"), &Lucide::music(), &A::coral, true, {"nowplaying", "NowPlayingView", {vm, artwork}, {}}},
        {T::Calendar, H::Plan, QT_TRANSLATE_NOOP("Tabs", "Calendar"), &Lucide::calendar(), &A::plan, false, {"calendar", "CalendarView", {vm}, {}}},
        {T::DayProgress, H::Plan, QT_TRANSLATE_NOOP("Tabs", "Day Progress"), &Lucide::activity(), &A::plan, false, {"dayprogress", "DayProgressView", {}, {}}},
        {T::Todo, H::Plan, QT_TRANSLATE_NOOP("Tabs", "Todo"), &Lucide::checklist(), &A::developer, false, {"todo", "TodoView", {}, {}}},
        {T::Notes, H::Plan, QT_TRANSLATE_NOOP("Tabs", "Notes"), &Lucide::note(), &A::plan, false, {"notes", "NotesModuleView", {}, {}}},
        {T::Pomodoro, H::Plan, QT_TRANSLATE_NOOP("Tabs", "Pomodoro"), &Lucide::timer(), &A::timer, false, {"pomodoro", "TimerTabView", {}, {}}},
        {T::AICoding, H::Dev, QT_TRANSLATE_NOOP("Tabs", "AI Coding"), &Lucide::dev(), &A::developer, false, {"aicoding", "DeveloperView", {}, {}}},
        {T::CodeHosting, H::Dev, QT_TRANSLATE_NOOP("Tabs", "Code Hosting"), &Lucide::pr(), &A::codeHost, false, {"codehosting", "CodeHostingView", {vm}, {}}},
        {T::System, H::System, QT_TRANSLATE_NOOP("Tabs", "System"), &Lucide::cpu(), &A::glances, false, {"system", "GlancesView", {}, {}}},
        {T::Bluetooth, H::System, QT_TRANSLATE_NOOP("Tabs", "Bluetooth"), &Lucide::bt(), &A::glances, false, {"bluetooth", "BluetoothView", {}, {}}},
        {T::ScreenTime, H::System, QT_TRANSLATE_NOOP("Tabs", "Screen Time"), &Lucide::pie(), &A::timer, false, {"screentime", "ScreenTimeView", {}, {}}},
        {T::Audio, H::System, QT_TRANSLATE_NOOP("Tabs", "Audio"), &Lucide::headphones(), &A::coral, false, {"audio", "AudioSwitcherView", {accent}, "coral"}},
        {T::Battery, H::System, QT_TRANSLATE_NOOP("Tabs", "Battery"), &Lucide::battery(), &A::glances, false, {"battery", "BatteryHealthView", {}, {}}},
        {T::Toggles, H::System, QT_TRANSLATE_NOOP("Tabs", "Toggles"), &Lucide::sliders(), &A::coral, false, {"toggles", "QuickTogglesView", {}, {}}},
        {T::Shelf, H::Files, QT_TRANSLATE_NOOP("Tabs", "Shelf"), &Lucide::shelf(), &A::shelf, false, {"shelf", "ShelfView", {vm}, {}}},
        {T::Clipboard, H::Files, QT_TRANSLATE_NOOP("Tabs", "Clipboard"), &Lucide::clip(), &A::clipboard, false, {"clipboard", "ClipboardView", {}, {}}},
        {T::Launcher, H::Tools, QT_TRANSLATE_NOOP("Tabs", "Launcher"), &Lucide::apps(), &A::clipboard, false, {"launcher", "LauncherView", {}, {}}},
        {T::Translation, H::Tools, QT_TRANSLATE_NOOP("Tabs", "Translation"), &Lucide::globe(), &A::translation, false, {"translation", "TranslationView", {vm}, {}}},
        {T::QuickAI, H::Tools, QT_TRANSLATE_NOOP("Tabs", "Quick AI"), &Lucide::spark(), &A::translation, false, {"quickai", "QuickAIView", {vm}, {}}},
        {T::ColorPicker, H::Tools, QT_TRANSLATE_NOOP("Tabs", "Color Picker"), &Lucide::pipette(), &A::plan, false, {"colorpicker", "ColorPickerView", {accent}, "translation"}},
        {T::Converter, H::Tools, QT_TRANSLATE_NOOP("Tabs", "Converter"), &Lucide::convert(), &A::glances, false, {"converter", "ConverterView", {}, {}}},
        {T::WorldClocks, H::Tools, QT_TRANSLATE_NOOP("Tabs", "World Clocks"), &Lucide::clock(), &A::plan, false, {"worldclocks", "WorldClockView", {accent}, "plan"}},
        {T::Settings, H::Settings, QT_TRANSLATE_NOOP("Tabs", "Settings"), &Lucide::gear(), &A::coral, false, {"settings", "SettingsPanelView", {vm}, {}}},
    };
    // clang-format on
}

// The hubs' labels in rail order; a hub's tabs are the rows that name it, in enum order.
const QList<const char *> &hubLabels()
{
    // The length of this list is the number of hubs for allHubs() and hubModules(). A new hub
    // needs its label at the position of its enum value; without it, a row naming that hub would
    // index past the end of the module lists.
    static const QList<const char *> labels = {
        QT_TRANSLATE_NOOP("Tabs", "Home"),  QT_TRANSLATE_NOOP("Tabs", "Media"),    QT_TRANSLATE_NOOP("Tabs", "Plan"),
        QT_TRANSLATE_NOOP("Tabs", "Dev"),   QT_TRANSLATE_NOOP("Tabs", "System"),   QT_TRANSLATE_NOOP("Tabs", "Files"),
        QT_TRANSLATE_NOOP("Tabs", "Tools"), QT_TRANSLATE_NOOP("Tabs", "Settings"),
    };
    return labels;
}

const QList<QList<NotchTab>> &hubModules()
{
    // Walks the rows already in enum order, so each hub's modules keep that order. A hub that no
    // row names keeps an empty list, which is why callers ask for its first module with a default.
    static const QList<QList<NotchTab>> modules = [] {
        QList<QList<NotchTab>> lists(hubLabels().size());
        for (const TabRow &row : Tabs::rows())
            lists[int(row.hub)].append(row.tab);
        return lists;
    }();
    return modules;
}
}

const QList<TabRow> &Tabs::rows()
{
    // Runs once, on the first call, so a faulty table stops the program at the first lookup rather
    // than at startup.
    static const QList<TabRow> ordered = [] {
        const QMetaEnum tabs = QMetaEnum::fromType<NotchTab>();
        const QList<TabRow> table = tabTable();
        QList<TabRow> byTab;
        // The counter is compared as an enum value, not only as a key position; a gap in the
        // numbering would leave a value without a row and end in broken().
        for (int value = 0; value < tabs.keyCount(); ++value) {
            int found = 0;
            for (const TabRow &row : table) {
                // The scan goes on after a match so that duplicates are counted: two rows for one
                // tab give found = 2 and are rejected.
                if (int(row.tab) == value) {
                    byTab.append(row);
                    ++found;
                }
            }
            if (found != 1)
                broken(QStringLiteral("tab %1 has %2 rows in the tab table, not one")
                           .arg(QLatin1String(tabs.valueToKey(value)))
                           .arg(found));
        }
        // By now byTab holds exactly one row per tab, so a longer table means a row whose value
        // lies outside the enum: 25 rows against 24 tabs, for instance.
        if (table.size() != byTab.size())
            broken(QStringLiteral("the tab table has a row for no tab"));
        return byTab;
    }();
    return ordered;
}

const TabRow &Tabs::row(NotchTab tab)
{
    // Relies on the order rows() sets up: the row at position n belongs to the tab with value n.
    // The tab must be a real enum value.
    return rows().at(int(tab));
}

const QList<NotchTab> &Tabs::allCases()
{
    static const QList<NotchTab> all = [] {
        QList<NotchTab> list;
        for (const TabRow &row : rows())
            list.append(row.tab);
        return list;
    }();
    return all;
}

const QList<ModuleHub> &Tabs::allHubs()
{
    static const QList<ModuleHub> all = [] {
        QList<ModuleHub> list;
        for (int i = 0; i < hubLabels().size(); ++i)
            list.append(ModuleHub(i));
        return list;
    }();
    return all;
}

QString Tabs::moduleLabel(NotchTab tab)
{
    // The table keeps the source text and the translation is looked up on each call, so a
    // translator installed later takes effect. The context must match the "Tabs" used where the
    // texts are marked.
    return QCoreApplication::translate("Tabs", row(tab).label);
}

const QStringList &Tabs::glyph(NotchTab tab)
{
    return *row(tab).glyph;
}

QString Tabs::label(ModuleHub hub)
{
    return QCoreApplication::translate("Tabs", hubLabels().at(int(hub)));
}

const QList<NotchTab> &Tabs::modules(ModuleHub hub)
{
    return hubModules().at(int(hub));
}

const QStringList &Tabs::glyph(ModuleHub hub)
{
    // A hub has no glyph of its own and borrows its first module's: Media shows the music glyph of
    // NowPlaying. An empty hub would show the Dashboard's.
    return glyph(modules(hub).value(0, NotchTab::Dashboard));
}

ModuleHub Tabs::containing(NotchTab tab)
{
    // Searches the module lists, which are built from the rows' hub column; a tab found in none
    // counts as Home.
    for (ModuleHub hub : allHubs()) {
        if (modules(hub).contains(tab))
            return hub;
    }
    return ModuleHub::Home;
}

NotchTab HubNavStore::module(ModuleHub hub) const
{
    const auto it = m_last.constFind(hub);
    // A remembered tab wins over the hub's first module.
    if (it != m_last.constEnd())
        return *it;
    return Tabs::modules(hub).value(0, NotchTab::Dashboard);
}

void HubNavStore::remember(NotchTab tab)
{
    m_last.insert(Tabs::containing(tab), tab);
}
