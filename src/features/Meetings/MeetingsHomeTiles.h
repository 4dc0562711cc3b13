#pragma once

#include "panel/HomeTiles.h"
#include "Lucide.h"
#include "Views.h"

// The Home dashboard's tile of this feature; the catalog registers it.
inline HomeTile agendaTile()
{
    return {QStringLiteral("agenda"), QT_TRANSLATE_NOOP("DashboardWidget", "Up Next"), Lucide::calendar(),
            NotchTab::Calendar, Views::url(QStringLiteral("calendar"), QStringLiteral("AgendaTile"))};
}
