#pragma once

#include "panel/HomeTiles.h"
#include "Lucide.h"
#include "Views.h"
#include "WeatherService.h"

// The Home dashboard's tile of this feature; the catalog registers it.
inline HomeTile weatherTile(WeatherService &service)
{
    return {QStringLiteral("weather"),
            QT_TRANSLATE_NOOP("DashboardWidget", "Weather"),
            Lucide::weather(),
            NotchTab::System,
            Views::url(QStringLiteral("weather"), QStringLiteral("WeatherTile")),
            &service};
}
