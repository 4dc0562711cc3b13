#pragma once

#include "NotchTab.h"

#include <QList>
#include <QRectF>
#include <QString>

// Rules of the open panel's hub rail and tab bar.
namespace HubNavigation {

// The rail's top group (every hub but Settings, in rail order); Settings sits alone at the bottom.
const QList<ModuleHub> &railTop();

// A hub button's click: the tab to show. Any hub but Settings first records `current` in the
// hub memory, so leaving a hub remembers where the user was, then shows that hub's remembered
// tab; pressing the selected hub therefore keeps the current tab. Settings records nothing.
NotchTab select(ModuleHub hub, NotchTab current, HubNavStore &store);
// The same without a memory: the current tab if it is the hub's, else the hub's first.
NotchTab select(ModuleHub hub, NotchTab current);

// The tab bar shows only for a hub of two tabs or more.
bool showsTabBar(ModuleHub hub);

// A tab's caption in the tab bar: its module label, four of them shortened.
QString caption(NotchTab tab);

}
