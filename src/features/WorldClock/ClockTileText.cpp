/*
 * Formats a moment as the time, date and place texts of the clock tiles. The QML methods turn a
 * timeline's seconds into a UTC date-time and pass it on with the system's zone; the functions
 * they call take zone and locale as arguments and keep no state.
 */
#include "ClockTileText.h"

#include "JsonCoding.h"
#include "WorldClockMath.h"

#include <algorithm>
#include <cmath>

namespace {
QDateTime fromTimelineTime(double time)
{
    // NaN and infinity become 0, the reference date itself. The clamp keeps the product inside
    // qint64, because converting a double beyond its range is undefined; 1.5 s becomes 1500 ms.
    const double ms = std::isfinite(time) ? std::clamp(time * 1000, -8.0e15, 8.0e15) : 0;
    return QDateTime::fromMSecsSinceEpoch(JsonCoding::kReferenceDateMSecs + qint64(ms), QTimeZone::utc());
}
}

QString ClockTileText::clockTime(const QDateTime &at, const QTimeZone &zone, const QLocale &locale)
{
    return locale.toString(at.toTimeZone(zone).time(), QStringLiteral("HH:mm"));
}

QString ClockTileText::clockDate(const QDateTime &at, const QTimeZone &zone, const QLocale &locale)
{
    return locale.toString(at.toTimeZone(zone).date(), QStringLiteral("ddd d MMM"));
}

QString ClockTileText::placeName(const QString &zoneId)
{
    // "America/Argentina/Buenos_Aires" gives "Buenos Aires", and "UTC" stays whole. An id without
    // segments, such as "/", is returned as it came.
    const QStringList segments = zoneId.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString name = segments.isEmpty() ? zoneId : segments.last();
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    return name;
}

QString ClockTileText::worldTime(const QString &zoneId, const QDateTime &at, const QTimeZone &fallback,
                                 const QLocale &locale)
{
    const QByteArray id = zoneId.toUtf8();
    const QTimeZone zone = QTimeZone::isTimeZoneIdAvailable(id) ? QTimeZone(id) : fallback;
    // A listed id does not prove that its zone loaded, so validity is tested as well.
    return WorldClockMath::timeString(zone.isValid() ? zone : fallback, at, locale);
}

QString ClockTileTextQml::clockTime(double time) const
{
    return ClockTileText::clockTime(fromTimelineTime(time), QTimeZone::systemTimeZone());
}

QString ClockTileTextQml::clockDate(double time) const
{
    return ClockTileText::clockDate(fromTimelineTime(time), QTimeZone::systemTimeZone());
}

QString ClockTileTextQml::placeName(const QString &zoneId) const
{
    return ClockTileText::placeName(zoneId);
}

QString ClockTileTextQml::worldTime(const QString &zoneId, double time) const
{
    return ClockTileText::worldTime(zoneId, fromTimelineTime(time), QTimeZone::systemTimeZone());
}
