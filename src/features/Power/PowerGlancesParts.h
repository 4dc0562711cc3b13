#pragma once

#include "panel/GlancesParts.h"
#include "Views.h"

// The Glances screen's part of this feature: the computer's battery at the strip's end; the
// catalog registers it.
inline GlancesPart batteryPart()
{
    return {QStringLiteral("battery"), GlancesSlot::StripTrailing, 0,
            Views::url(QStringLiteral("power"), QStringLiteral("GlancesBattery"))};
}
