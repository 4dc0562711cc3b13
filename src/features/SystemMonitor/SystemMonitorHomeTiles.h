#pragma once

#include "panel/HomeTiles.h"
#include "Lucide.h"
#include "SystemMonitor.h"
#include "Views.h"

// The Home dashboard's tile of this feature; the catalog registers it.
inline HomeTile systemTile(SystemMonitor &monitor)
{
    return {QStringLiteral("system"),
            QT_TRANSLATE_NOOP("DashboardWidget", "System"),
            Lucide::cpu(),
            NotchTab::System,
            Views::url(QStringLiteral("systemmonitor"), QStringLiteral("SystemTile")),
            &monitor};
}
