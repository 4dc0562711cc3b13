#include "NotchTab.h"

namespace {
struct TabInfo {
    QString label;
    QStringList glyph;
};

const QList<TabInfo> &tabTable()
{
    static const QList<TabInfo> table = {
        {QStringLiteral("Dashboard"), {QStringLiteral("M3 3h7v7H3z"), QStringLiteral("M14 3h7v4h-7z"), QStringLiteral("M14 11h7v10h-7z"), QStringLiteral("M3 14h7v7H3z")}},
        {QStringLiteral("Now Playing"), {QStringLiteral("M9 18V5l12-2v13"), QStringLiteral("M6 21a3 3 0 1 0 0-6 3 3 0 0 0 0 6z"), QStringLiteral("M18 19a3 3 0 1 0 0-6 3 3 0 0 0 0 6z")}},
        {QStringLiteral("Calendar"), {QStringLiteral("M8 2v4"), QStringLiteral("M16 2v4"), QStringLiteral("M3 6h18v15a1 1 0 0 1-1 1H4a1 1 0 0 1-1-1z"), QStringLiteral("M3 10h18")}},
        {QStringLiteral("Day Progress"), {QStringLiteral("M22 12h-4l-3 9L9 3l-3 9H2")}},
        {QStringLiteral("Todo"), {QStringLiteral("M3 7l2 2 4-4"), QStringLiteral("M3 17l2 2 4-4"), QStringLiteral("M13 6h8"), QStringLiteral("M13 12h8"), QStringLiteral("M13 18h8")}},
        {QStringLiteral("Notes"), {QStringLiteral("M3 4h18v12a2 2 0 0 1-2 2h-9l-6 4z")}},
        {QStringLiteral("Pomodoro"), {QStringLiteral("M10 2h4"), QStringLiteral("M12 14l3-3"), QStringLiteral("M12 22a8 8 0 1 0 0-16 8 8 0 0 0 0 16z")}},
        {QStringLiteral("AI Coding"), {QStringLiteral("M8 9l-3 3 3 3"), QStringLiteral("M16 9l3 3-3 3"), QStringLiteral("M13.5 7l-3 10")}},
        {QStringLiteral("Code Hosting"), {QStringLiteral("M18 6a3 3 0 1 0 0 6 3 3 0 0 0 0-6z"), QStringLiteral("M6 6a3 3 0 1 0 0 6 3 3 0 0 0 0-6z"), QStringLiteral("M6 12v6"), QStringLiteral("M18 12v2a4 4 0 0 1-4 4h-3"), QStringLiteral("M11 18l-2 2 2 2")}},
        {QStringLiteral("System"), {QStringLiteral("M9 2v2"), QStringLiteral("M15 2v2"), QStringLiteral("M9 20v2"), QStringLiteral("M15 20v2"), QStringLiteral("M2 9h2"), QStringLiteral("M2 15h2"), QStringLiteral("M20 9h2"), QStringLiteral("M20 15h2"), QStringLiteral("M6 6h12v12H6z"), QStringLiteral("M10 10h4v4h-4z")}},
        {QStringLiteral("Bluetooth"), {QStringLiteral("M7 7l10 10-5 5V2l5 5L7 17")}},
        {QStringLiteral("Screen Time"), {QStringLiteral("M21.21 15.89A10 10 0 1 1 8 2.83"), QStringLiteral("M22 12A10 10 0 0 0 12 2v10z")}},
        {QStringLiteral("Audio"), {QStringLiteral("M3 14h3a2 2 0 0 1 2 2v3a2 2 0 0 1-2 2H4a1 1 0 0 1-1-1v-7a9 9 0 0 1 18 0v7a1 1 0 0 1-1 1h-2a2 2 0 0 1-2-2v-3a2 2 0 0 1 2-2h3")}},
        {QStringLiteral("Battery"), {QStringLiteral("M16 7H4a2 2 0 0 0-2 2v6a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V9a2 2 0 0 0-2-2z"), QStringLiteral("M22 11v2")}},
        {QStringLiteral("Toggles"), {QStringLiteral("M4 21v-7"), QStringLiteral("M4 10V3"), QStringLiteral("M12 21v-9"), QStringLiteral("M12 8V3"), QStringLiteral("M20 21v-5"), QStringLiteral("M20 12V3"), QStringLiteral("M1 14h6"), QStringLiteral("M9 8h6"), QStringLiteral("M17 16h6")}},
        {QStringLiteral("Shelf"), {QStringLiteral("M22 12h-6l-2 3H10L8 12H2"), QStringLiteral("M5.45 5.11L2 12v6a2 2 0 0 0 2 2h16a2 2 0 0 0 2-2v-6l-3.45-6.89A2 2 0 0 0 16.76 4H7.24a2 2 0 0 0-1.79 1.11z")}},
        {QStringLiteral("Clipboard"), {QStringLiteral("M16 4h2a2 2 0 0 1 2 2v14a2 2 0 0 1-2 2H6a2 2 0 0 1-2-2V6a2 2 0 0 1 2-2h2"), QStringLiteral("M9 2h6v4H9z")}},
        {QStringLiteral("Launcher"), {QStringLiteral("M4 4h6v6H4z"), QStringLiteral("M14 4h6v6h-6z"), QStringLiteral("M4 14h6v6H4z"), QStringLiteral("M14 14h6v6h-6z")}},
        {QStringLiteral("Translation"), {QStringLiteral("M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20z"), QStringLiteral("M2 12h20"), QStringLiteral("M12 2a15 15 0 0 1 0 20"), QStringLiteral("M12 2a15 15 0 0 0 0 20")}},
        {QStringLiteral("Quick AI"), {QStringLiteral("M12 3l1.9 5.8a2 2 0 0 0 1.3 1.3L21 12l-5.8 1.9a2 2 0 0 0-1.3 1.3L12 21l-1.9-5.8a2 2 0 0 0-1.3-1.3L3 12l5.8-1.9a2 2 0 0 0 1.3-1.3z")}},
        {QStringLiteral("Color Picker"), {QStringLiteral("m2 22 1-1h3l9-9"), QStringLiteral("M3 21v-3l9-9"), QStringLiteral("M15 6l3.4-3.4a2.1 2.1 0 0 1 3 3L18 9l.4.4a2.1 2.1 0 1 1-3 3l-3.8-3.8a2.1 2.1 0 1 1 3-3l.4.4z")}},
        {QStringLiteral("Converter"), {QStringLiteral("M8 3L4 7l4 4"), QStringLiteral("M4 7h16"), QStringLiteral("M16 21l4-4-4-4"), QStringLiteral("M20 17H4")}},
        {QStringLiteral("World Clocks"), {QStringLiteral("M12 22a10 10 0 1 0 0-20 10 10 0 0 0 0 20z"), QStringLiteral("M12 6v6l4 2")}},
        {QStringLiteral("Settings"), {QStringLiteral("M12 2v3"), QStringLiteral("M12 19v3"), QStringLiteral("M5.6 5.6l2.1 2.1"), QStringLiteral("M16.3 16.3l2.1 2.1"), QStringLiteral("M2 12h3"), QStringLiteral("M19 12h3"), QStringLiteral("M5.6 18.4l2.1-2.1"), QStringLiteral("M16.3 7.7l2.1-2.1"), QStringLiteral("M12 8.5a3.5 3.5 0 1 0 0 7 3.5 3.5 0 0 0 0-7z")}},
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
    return tabTable().at(int(tab)).glyph;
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
