/*
 * Lets QML ask about tabs and hubs by int. Each lookup checks the number before casting it to the
 * enum and calling the matching Tabs function, and an unknown number gets a neutral answer
 * instead: empty text, an empty list or the Home hub.
 */
#include "TabsQml.h"

#include "NotchTab.h"

namespace {
bool validTab(int tab)
{
    // Comparing with the count is enough only while the enum's values run from 0 without gaps.
    return tab >= 0 && tab < Tabs::allCases().size();
}

bool validHub(int hub)
{
    return hub >= 0 && hub < Tabs::allHubs().size();
}
}

QList<int> NotchTabs::all() const
{
    QList<int> list;
    for (NotchTab tab : Tabs::allCases())
        list.append(int(tab));
    return list;
}

QString NotchTabs::label(int tab) const
{
    return validTab(tab) ? Tabs::moduleLabel(NotchTab(tab)) : QString();
}

QStringList NotchTabs::glyph(int tab) const
{
    return validTab(tab) ? Tabs::glyph(NotchTab(tab)) : QStringList();
}

int NotchTabs::hub(int tab) const
{
    // The same answer as ModuleHubs::containing(), so a change to the fallback belongs in both.
    return validTab(tab) ? int(Tabs::containing(NotchTab(tab))) : int(ModuleHub::Home);
}

QList<int> ModuleHubs::all() const
{
    QList<int> list;
    for (ModuleHub hub : Tabs::allHubs())
        list.append(int(hub));
    return list;
}

QString ModuleHubs::label(int hub) const
{
    return validHub(hub) ? Tabs::label(ModuleHub(hub)) : QString();
}

QList<int> ModuleHubs::modules(int hub) const
{
    QList<int> list;
    if (validHub(hub)) {
        for (NotchTab tab : Tabs::modules(ModuleHub(hub)))
            list.append(int(tab));
    }
    return list;
}

QStringList ModuleHubs::glyph(int hub) const
{
    return validHub(hub) ? Tabs::glyph(ModuleHub(hub)) : QStringList();
}

int ModuleHubs::containing(int tab) const
{
    return validTab(tab) ? int(Tabs::containing(NotchTab(tab))) : int(ModuleHub::Home);
}
