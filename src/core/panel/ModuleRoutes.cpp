/*
 * Looks up a tab's route in the tab table and turns a route into its view's URL.
 */
#include "ModuleRoutes.h"

#include "TabTable.h"
#include "Views.h"

ModuleRoutes::Route ModuleRoutes::route(NotchTab tab)
{
    return Tabs::row(tab).route;
}

QUrl ModuleRoutes::url(const Route &route)
{
    return Views::url(route.folder, route.view);
}
