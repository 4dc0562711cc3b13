/*
 * Maps levels and battery readings to the bar width, symbol name, text and icon paths that the HUD
 * views draw. The functions keep no state, and out-of-range levels are limited here rather than in
 * the views.
 */
#include "HUDFlashes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace HUDFlashes {

double levelBarFill(double level)
{
    // std::clamp would not limit not-a-number, so it is caught first.
    const double limited = std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
    // A level of 0.5 gives 22 pixels; 0.05 would give 2.2 and is raised to 3.
    return std::max(levelBarLength * limited, levelBarMinimum);
}

QString batterySymbol(int percent, bool pluggedIn)
{
    if (pluggedIn)
        return QStringLiteral("bolt.fill");
    // Bands are tested from the top, so a bound belongs to the higher one: 85 gives battery.100,
    // 84 gives battery.75.
    if (percent >= 85)
        return QStringLiteral("battery.100");
    if (percent >= 60)
        return QStringLiteral("battery.75");
    if (percent >= 35)
        return QStringLiteral("battery.50");
    if (percent >= 12)
        return QStringLiteral("battery.25");
    return QStringLiteral("battery.0");
}

QString percentText(int percent)
{
    return QCoreApplication::translate("HUD", "%1%").arg(percent);
}

QStringList speakerWithWaves()
{
    return {QStringLiteral("M11 5L6 9H2v6h4l5 4V5z"), QStringLiteral("M15.54 8.46a5 5 0 0 1 0 7.07"),
            QStringLiteral("M19.07 4.93a10 10 0 0 1 0 14.14")};
}

QStringList silentSpeaker()
{
    return {QStringLiteral("M11 5L6 9H2v6h4l5 4V5z")};
}

QStringList sun()
{
    return {QStringLiteral("M12 7a5 5 0 1 0 0 10 5 5 0 0 0 0-10z"),
            QStringLiteral("M12 1v2"),
            QStringLiteral("M12 21v2"),
            QStringLiteral("M4 4l1.5 1.5"),
            QStringLiteral("M18.5 18.5L20 20"),
            QStringLiteral("M1 12h2"),
            QStringLiteral("M21 12h2"),
            QStringLiteral("M4 20l1.5-1.5"),
            QStringLiteral("M18.5 5.5L20 4")};
}

}
