#pragma once

#include "panel/HomeTiles.h"
#include "Lucide.h"
#include "Views.h"

// The Home dashboard's tile of this feature; the catalog registers it.
inline HomeTile quickTogglesTile()
{
    HomeTile tile{QStringLiteral("toggles"), QT_TRANSLATE_NOOP("DashboardWidget", "Quick Toggles"), Lucide::sliders(),
                  std::nullopt, Views::url(QStringLiteral("toggles"), QStringLiteral("QuickTogglesTile"))};
    // The switches are the tile.
    tile.hasControls = true;
    return tile;
}
