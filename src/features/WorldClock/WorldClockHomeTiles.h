/*
 * Describes the feature's two Home tiles, which share an icon and a tab but differ in id and view.
 * QT_TRANSLATE_NOOP only marks the titles for translation, so they leave here untranslated.
 */
#pragma once

#include "panel/HomeTiles.h"
#include "Lucide.h"
#include "Views.h"

// The Home dashboard's tiles of this feature; the catalog registers them.
inline HomeTile clockTile()
{
    return {QStringLiteral("clock"), QT_TRANSLATE_NOOP("DashboardWidget", "Clock"), Lucide::clock(),
            NotchTab::WorldClocks, Views::url(QStringLiteral("worldclocks"), QStringLiteral("ClockTile"))};
}

inline HomeTile worldClocksTile()
{
    return {QStringLiteral("worldClock"), QT_TRANSLATE_NOOP("DashboardWidget", "World Clocks"), Lucide::clock(),
            NotchTab::WorldClocks, Views::url(QStringLiteral("worldclocks"), QStringLiteral("WorldClocksTile"))};
}
