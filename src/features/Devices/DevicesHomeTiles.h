#pragma once

#include "panel/HomeTiles.h"
#include "Lucide.h"
#include "Views.h"

// The Home dashboard's tile of this feature; the catalog registers it.
inline HomeTile devicesTile()
{
    return {QStringLiteral("devices"), QT_TRANSLATE_NOOP("DashboardWidget", "Devices"), Lucide::bt(),
            NotchTab::Bluetooth, Views::url(QStringLiteral("bluetooth"), QStringLiteral("DevicesTile"))};
}
