/*
 * Decides which tab a click on the hub rail leads to and how the tab bar presents a hub. The
 * functions keep no navigation state: the current tab comes from the caller, and the memory of
 * each hub's last tab lives in the store passed in.
 */
#include "HubNavigation.h"

#include <QCoreApplication>

#include <algorithm>

const QList<ModuleHub> &HubNavigation::railTop()
{
    // Built on the first call and shared from then on, so callers get a reference to one list.
    static const QList<ModuleHub> hubs = [] {
        QList<ModuleHub> list = Tabs::allHubs();
        list.removeAll(ModuleHub::Settings);
        return list;
    }();
    return hubs;
}

NotchTab HubNavigation::select(ModuleHub hub, NotchTab current, HubNavStore &store)
{
    if (hub == ModuleHub::Settings)
        return NotchTab::Settings;
    // Recording comes before the lookup; the other way round, pressing the current hub could
    // return a tab remembered earlier.
    store.remember(current);
    return store.module(hub);
}

NotchTab HubNavigation::select(ModuleHub hub, NotchTab current)
{
    if (hub == ModuleHub::Settings)
        return NotchTab::Settings;
    const QList<NotchTab> &modules = Tabs::modules(hub);
    // For a hub without modules, value() falls back to the current tab instead of reading past the
    // end.
    return modules.contains(current) ? current : modules.value(0, current);
}

bool HubNavigation::showsTabBar(ModuleHub hub)
{
    return Tabs::modules(hub).size() >= 2;
}

QString HubNavigation::caption(NotchTab tab)
{
    switch (tab) {
    case NotchTab::DayProgress:
        return QCoreApplication::translate("Tabs", "Progress");
    case NotchTab::ScreenTime:
        return QCoreApplication::translate("Tabs", "Screen");
    case NotchTab::ColorPicker:
        return QCoreApplication::translate("Tabs", "Colors");
    case NotchTab::WorldClocks:
        return QCoreApplication::translate("Tabs", "Clocks");
    default:
        return Tabs::moduleLabel(tab);
    }
}
