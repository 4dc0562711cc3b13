#pragma once

#include "panel/GlancesParts.h"
#include "Views.h"

// The Glances screen's part of this feature: the desktop switches card, beside the weather in
// the cards row; it refreshes itself while shown. The catalog registers it.
inline GlancesPart togglesCardPart()
{
    return {QStringLiteral("toggles"), GlancesSlot::Cards, 1,
            Views::url(QStringLiteral("toggles"), QStringLiteral("GlancesTogglesCard"))};
}
