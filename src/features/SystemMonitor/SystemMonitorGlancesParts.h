#pragma once

#include "panel/GlancesParts.h"
#include "SystemMonitor.h"
#include "Views.h"

// The Glances screen's parts of this feature, both sampling the monitor while the screen shows;
// the catalog registers them.
inline GlancesPart gaugesPart(SystemMonitor &monitor)
{
    return {QStringLiteral("gauges"), GlancesSlot::Gauges, 0,
            Views::url(QStringLiteral("systemmonitor"), QStringLiteral("GlancesGauges")), &monitor};
}

inline GlancesPart networkPart(SystemMonitor &monitor)
{
    return {QStringLiteral("network"), GlancesSlot::StripLeading, 0,
            Views::url(QStringLiteral("systemmonitor"), QStringLiteral("GlancesNetStrip")), &monitor};
}
