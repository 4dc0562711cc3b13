/*
 * Reads city and region names out of a zone id by its slashes; an id without one, such as UTC,
 * serves as both.
 */
#include "WorldClockZone.h"

#include <QStringList>

namespace {
QString spaced(QString piece)
{
    return piece.replace(u'_', u' ');
}
}

QString WorldClockZone::cityOf(const QString &id)
{
    const QStringList pieces = id.split(u'/', Qt::SkipEmptyParts);
    return spaced(pieces.isEmpty() ? id : pieces.last());
}

QString WorldClockZone::regionOf(const QString &id)
{
    const QStringList pieces = id.split(u'/', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : spaced(pieces.first());
}
