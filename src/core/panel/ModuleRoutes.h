#pragma once

#include "NotchTab.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// Which module view each tab shows in the open panel, and what the router hands it.
namespace ModuleRoutes {

struct Route {
    // The view's folder under src/ui, empty while the module is not built (the router then
    // shows the module's empty state), and its type name.
    QString folder;
    QString view;
    // The panel's own objects the router sets as initial properties: "vm" (the panel's view
    // model), "artworkNamespace", "accent". Features are not handed over: views use them by type.
    QStringList arguments;
    // Design-token name of a fixed module accent ("coral", "translation", "plan"), else empty.
    QString accent;

    bool operator==(const Route &) const = default;
};

// Defined for every tab: its row in the tab table (TabTable.h).
Route route(NotchTab tab);
// The view's file (Views::url), empty while the module is not built.
QUrl url(const Route &route);

}
