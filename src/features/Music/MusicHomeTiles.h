#pragma once

#include "panel/HomeTiles.h"
#include "Lucide.h"
#include "Views.h"

// The Home dashboard's tile of this feature; the catalog registers it.
inline HomeTile nowPlayingTile()
{
    return {QStringLiteral("nowPlaying"), QT_TRANSLATE_NOOP("DashboardWidget", "Now Playing"), Lucide::music(),
            NotchTab::NowPlaying, Views::url(QStringLiteral("nowplaying"), QStringLiteral("NowPlayingTile"))};
}
