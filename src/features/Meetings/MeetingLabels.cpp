/*
 * Derives the meeting views' texts, colours and opacities from a meeting's times and a given
 * moment. The static functions hold the rules; the invokable ones at the end turn a timeline's
 * seconds into a date with dateOf() where one is needed and pass the call on. Where a label tests
 * both the joinable window and the minutes left, the window comes first and hides the last two
 * minutes of the count.
 */
#include "MeetingLabels.h"

#include "DS.h"
#include "Format.h"
#include "JsonCoding.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace {
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}
}

qint64 MeetingLabels::minutesUntil(const QDateTime &start, const QDateTime &at)
{
    // Both divisions cut toward zero: 90.5 s ahead gives 90, then 1. 30 s after the start also
    // gives 0, so a 0 does not tell whether the start has passed.
    return at.msecsTo(start) / 1000 / 60;
}

bool MeetingLabels::isJoinable(const QDateTime &start, const QDateTime &end, const QDateTime &at)
{
    return at >= start.addSecs(-120) && at < end;
}

QString MeetingLabels::wingCountdown(const QDateTime &start, const QDateTime &end, const QDateTime &at)
{
    if (isJoinable(start, end, at))
        return tr("Join");
    // For a meeting that ends after it starts, the count before the joinable window is at least 2
    // (121 s ahead reads "2m"), so the floor of 0 matters only once the meeting is over.
    return tr("%1m").arg(std::max<qint64>(0, minutesUntil(start, at)));
}

QString MeetingLabels::bannerSubtitle(const QDateTime &start, const QDateTime &at)
{
    // Must come before the minute test, since from the start on the minutes are 0 or less and
    // would read "Starting now".
    if (at >= start)
        return tr("In progress");
    const qint64 m = minutesUntil(start, at);
    if (m < 1)
        return tr("Starting now");
    return tr("in %1 min").arg(m);
}

QString MeetingLabels::rowLabel(const QDateTime &start, const QDateTime &end, const QDateTime &at,
                                const QTimeZone &zone, const QLocale &locale)
{
    if (isJoinable(start, end, at))
        return tr("Now");
    const qint64 m = minutesUntil(start, at);
    if (m < 1)
        return tr("Starting now");
    // 59 min 59 s ahead still counts as 59 and reads "in 59m"; a full 60 minutes shows the time of
    // day.
    if (m > 59)
        return Format::shortTime(start, zone, locale);
    return tr("in %1m").arg(m);
}

double MeetingLabels::glowOpacity(double time, bool reduceMotion)
{
    if (reduceMotion)
        return 0.5;
    return 0.3 + 0.35 * (0.5 + 0.5 * std::sin(2.2 * time));
}

QVariantMap MeetingLabels::bannerLook(const QDateTime &start, const QDateTime &end, const QColor &color,
                                      const QDateTime &at)
{
    const bool on = isJoinable(start, end, at);
    const QColor accent = on ? DS::batteryGreen() : color;
    return {
        {QStringLiteral("joinable"), on},
        {QStringLiteral("accent"), accent},
        {QStringLiteral("ringOpacity"), on ? 0.3 : 0.0},
        {QStringLiteral("subtitle"), bannerSubtitle(start, at)},
        {QStringLiteral("subtitleColor"), on ? DS::batteryGreen() : DS::textSecondary()},
        {QStringLiteral("rimTop"), on ? withAlpha(DS::batteryGreen(), 0.34) : DS::Depth::l1Rim()},
    };
}

QDateTime MeetingLabels::dateOf(double time)
{
    // Floor rounds to the earlier millisecond on both sides of the reference date, where a plain
    // cast would round negative times up: -0.0005 s becomes -1 ms, not 0.
    return QDateTime::fromMSecsSinceEpoch(JsonCoding::kReferenceDateMSecs + qint64(std::floor(time * 1000)),
                                          QTimeZone::utc());
}

bool MeetingLabels::joinable(const QDateTime &start, const QDateTime &end, double time) const
{
    return isJoinable(start, end, dateOf(time));
}

QString MeetingLabels::countdown(const QDateTime &start, const QDateTime &end, double time) const
{
    return wingCountdown(start, end, dateOf(time));
}

QVariantMap MeetingLabels::banner(const QDateTime &start, const QDateTime &end, const QColor &color, double time) const
{
    return bannerLook(start, end, color, dateOf(time));
}

QString MeetingLabels::row(const QDateTime &start, const QDateTime &end, double time) const
{
    return rowLabel(start, end, dateOf(time), QTimeZone::systemTimeZone());
}

double MeetingLabels::glow(double time, bool reduceMotion) const
{
    return glowOpacity(time, reduceMotion);
}
