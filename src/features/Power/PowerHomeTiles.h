#pragma once

#include "panel/HomeTiles.h"
#include "Lucide.h"
#include "Views.h"

// The Home dashboard's tile of this feature; the catalog registers it.
inline HomeTile batteryTile()
{
    return {QStringLiteral("battery"), QT_TRANSLATE_NOOP("DashboardWidget", "Battery"), Lucide::battery(),
            NotchTab::Battery, Views::url(QStringLiteral("battery"), QStringLiteral("BatteryTile"))};
}
