/*
 * Computes the short offset, day and time texts for zones, without any state of its own. Words go
 * through the translator, while the GMT labels are built from fixed text.
 */
#include "WorldClockMath.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("WorldClockMath", text);
}
}

QString WorldClockMath::offsetLabel(int minutes)
{
    if (minutes == 0)
        return tr("same time");
    const QString sign = minutes > 0 ? QStringLiteral("+") : QStringLiteral("-");
    const int magnitude = std::abs(minutes);
    // Splitting the magnitude keeps the sign apart from both parts: -210 gives 3 and 30, so "-3h
    // 30m", and -45 gives "-0h 45m".
    const int hours = magnitude / 60;
    const int rest = magnitude % 60;
    if (rest == 0)
        return tr("%1%2h").arg(sign).arg(hours);
    return tr("%1%2h %3m").arg(sign).arg(hours).arg(rest);
}

int WorldClockMath::dayDifference(const QTimeZone &local, const QTimeZone &other, const QDateTime &at)
{
    const QDate localDate = at.toTimeZone(local).date();
    const QDate otherDate = at.toTimeZone(other).date();
    // A date that cannot be worked out counts as the same day.
    if (!localDate.isValid() || !otherDate.isValid())
        return 0;
    // Can reach 2: at 10:30 UTC it is 23:30 the day before at -11 h and 00:30 the day after at +14
    // h.
    return int(localDate.daysTo(otherDate));
}

QString WorldClockMath::dayLabel(int days)
{
    switch (days) {
    case -1:
        return tr("Yesterday");
    case 0:
        return tr("Today");
    case 1:
        return tr("Tomorrow");
    default:
        break;
    }
    // A negative number brings its own minus; only the plus must be written.
    return days > 1 ? tr("+%1 days").arg(days) : tr("%1 days").arg(days);
}

QString WorldClockMath::timeString(const QTimeZone &zone, const QDateTime &at, const QLocale &locale)
{
    return locale.toString(at.toTimeZone(zone).time(), QStringLiteral("HH:mm"));
}

// The sign comes from the offset itself: cutting the hours towards zero loses it between
// -1 h and 0 (-0:30 has zero hours).
QString WorldClockMath::gmtLabel(const QTimeZone &zone, const QDateTime &at)
{
    const int seconds = zone.offsetFromUtc(at);
    const int hours = seconds / 3600;
    // 20700 s gives 5 hours and 345 - 300 = 45 minutes, so "GMT+5:45". Seconds beyond whole
    // minutes are dropped.
    const int minutes = seconds / 60 - (seconds / 60 / 60) * 60;
    if (minutes == 0)
        return QStringLiteral("GMT%1%2")
            .arg(hours < 0 ? QStringLiteral("-") : QStringLiteral("+"))
            .arg(std::abs(hours));
    return QStringLiteral("GMT%1%2:%3")
        .arg(seconds < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(std::abs(hours))
        .arg(std::abs(minutes), 2, 10, QLatin1Char('0'));
}
