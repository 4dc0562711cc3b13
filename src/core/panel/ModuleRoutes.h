#pragma once

#include "NotchTab.h"

#include <QString>
#include <QStringList>

// Which module view each tab shows in the open panel, and what the router hands it.
namespace ModuleRoutes {

struct Route {
    // The view's type name; its QML file is "<view>.qml" anywhere in the Halyn.Ui module.
    QString view;
    // The panel's own objects the router sets as initial properties: "vm" (the panel's view
    // model), "artworkNamespace", "accent". Features are not handed over: views use them by type.
    QStringList arguments;
    // Design-token name of a fixed module accent ("coral", "translation", "plan"), else empty.
    QString accent;

    bool operator==(const Route &) const = default;
};

// Defined for all 24 tabs.
Route route(NotchTab tab);

}
