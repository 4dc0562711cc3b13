#pragma once

#include "panel/HomeTiles.h"
#include "Lucide.h"
#include "Views.h"

// The Home dashboard's tile of this feature; the catalog registers it.
inline HomeTile pomodoroTile()
{
    return {QStringLiteral("pomodoro"), QT_TRANSLATE_NOOP("DashboardWidget", "Pomodoro"), Lucide::timer(),
            NotchTab::Pomodoro, Views::url(QStringLiteral("pomodoro"), QStringLiteral("PomodoroTile"))};
}
