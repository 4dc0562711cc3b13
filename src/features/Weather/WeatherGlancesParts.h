#pragma once

#include "panel/GlancesParts.h"
#include "Views.h"
#include "WeatherService.h"

// The Glances screen's part of this feature: the weather card, first in the cards row, the
// service watched while the screen shows; the catalog registers it.
inline GlancesPart weatherCardPart(WeatherService &service)
{
    return {QStringLiteral("weather"), GlancesSlot::Cards, 0,
            Views::url(QStringLiteral("weather"), QStringLiteral("GlancesWeatherView")), &service};
}
