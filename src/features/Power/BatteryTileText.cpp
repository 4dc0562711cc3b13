/*
 * Chooses the battery tile's words and colour from its arguments alone, holding no state; charging
 * is tested before the AC flag and so wins over it.
 */
#include "BatteryTileText.h"

#include "DS.h"

#include <QCoreApplication>

namespace {
QString tr(const char *text)
{
    // Free functions have no class context for translation, so it is named here.
    return QCoreApplication::translate("BatteryTileText", text);
}
}

QString BatteryTileText::powerText(bool charging, bool onAC)
{
    if (charging)
        return tr("Charging");
    return onAC ? tr("Plugged in") : tr("On battery");
}

QColor BatteryTileText::powerColor(bool charging)
{
    return charging ? DS::batteryGreen() : DS::textSecondary();
}

QString BatteryTileText::percentText(int percent)
{
    return QString::number(percent) + QLatin1Char('%');
}
