#pragma once

#include "panel/HomeTiles.h"
#include "Lucide.h"
#include "Views.h"

// The Home dashboard's tile of this feature; the catalog registers it.
inline HomeTile screenTimeTile()
{
    return {QStringLiteral("screenTime"), QT_TRANSLATE_NOOP("DashboardWidget", "Screen Time"), Lucide::pie(),
            NotchTab::ScreenTime, Views::url(QStringLiteral("screentime"), QStringLiteral("ScreenTimeTile"))};
}
