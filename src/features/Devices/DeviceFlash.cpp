/*
 * Builds the two notices as plain values and leaves posting them to the caller. Each public
 * function picks the id, priority, text, tint and duration, while a shared helper fills in the
 * rest, so both notices have the same wing width and the same pair of views.
 */
#include "DeviceFlash.h"

#include "DS.h"
#include "Views.h"

namespace {
LiveActivity record(const QString &id, int priority, const QString &symbol, const QString &text, const QColor &tint)
{
    LiveActivity a;
    a.id = id;
    a.priority = priority;
    a.wingWidth = 78;
    a.leading = {Views::url(QStringLiteral("bluetooth"), QStringLiteral("DeviceFlashLeading")),
                 {{QStringLiteral("symbol"), symbol}, {QStringLiteral("tint"), tint}}};
    a.trailing = {Views::url(QStringLiteral("bluetooth"), QStringLiteral("DeviceFlashTrailing")),
                  {{QStringLiteral("text"), text}, {QStringLiteral("tint"), tint}}};
    return a;
}
}

namespace DeviceFlash {

Notice connected(const DeviceRecord &device)
{
    return {record(connectId, 88, device.symbol, DeviceRules::summaryText(device), DS::textPrimary()), 6.0};
}

Notice low(const DeviceRecord &device, int level)
{
    return {record(lowId, 91, device.symbol, QString::number(level) + u'%', DS::warningOrange()), 5.0};
}

}
