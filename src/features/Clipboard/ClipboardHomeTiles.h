#pragma once

#include "panel/HomeTiles.h"
#include "Lucide.h"
#include "Views.h"

// The Home dashboard's tile of this feature; the catalog registers it.
inline HomeTile clipboardTile()
{
    HomeTile tile{QStringLiteral("clipboard"), QT_TRANSLATE_NOOP("DashboardWidget", "Clipboard"), Lucide::clip(),
                  NotchTab::Clipboard, Views::url(QStringLiteral("clipboard"), QStringLiteral("ClipboardTile"))};
    // Its rows copy their item again.
    tile.hasControls = true;
    return tile;
}
