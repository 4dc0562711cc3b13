#pragma once

#include "panel/HomeTiles.h"
#include "Lucide.h"
#include "Views.h"

// The Home dashboard's tile of this feature; the catalog registers it.
inline HomeTile clipboardTile()
{
    return {QStringLiteral("clipboard"), QT_TRANSLATE_NOOP("DashboardWidget", "Clipboard"), Lucide::clip(),
            NotchTab::Clipboard, Views::url(QStringLiteral("files"), QStringLiteral("ClipboardTile"))};
}
