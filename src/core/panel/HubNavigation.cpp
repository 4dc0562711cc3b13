#include "HubNavigation.h"

#include <algorithm>

const QList<ModuleHub> &HubNavigation::railTop()
{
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
    store.remember(current);
    return store.module(hub);
}

bool HubNavigation::showsTabBar(ModuleHub hub)
{
    return Tabs::modules(hub).size() >= 2;
}

QString HubNavigation::caption(NotchTab tab)
{
    switch (tab) {
    case NotchTab::DayProgress:
        return QStringLiteral("Progress");
    case NotchTab::ScreenTime:
        return QStringLiteral("Screen");
    case NotchTab::ColorPicker:
        return QStringLiteral("Colors");
    case NotchTab::WorldClock:
        return QStringLiteral("Clocks");
    default:
        return Tabs::moduleLabel(tab);
    }
}

QRectF HubNavigation::tooltipRow(const QRectF &button)
{
    const double width = std::max(button.left() - 8, 0.0);
    return QRectF(0, button.center().y() - button.height() / 2, width, button.height());
}
