/*
 * Does the weekday and row arithmetic of a month grid as functions without state. The day passed
 * in only names its month, and an invalid one gives 0 or an empty title.
 */
#include "design/MonthGrid.h"

#include "Format.h"

#include <QTimeZone>

int MonthGrid::fromQtWeekday(int qtDay)
{
    // Qt's Sunday 7 becomes 1 and its Monday 1 becomes 2.
    return qtDay % 7 + 1;
}

int MonthGrid::toQtWeekday(int weekday)
{
    return weekday == 1 ? 7 : weekday - 1;
}

int MonthGrid::firstWeekday(const QLocale &locale)
{
    return fromQtWeekday(int(locale.firstDayOfWeek()));
}

int MonthGrid::leadingBlanks(const QDate &day, int firstWeekday)
{
    if (!day.isValid())
        return 0;
    const QDate first(day.year(), day.month(), 1);
    // Adding 7 keeps the remainder from going negative: a Sunday first (1) in a Monday-first week
    // (2) gives 6 blanks.
    return (fromQtWeekday(first.dayOfWeek()) - firstWeekday + 7) % 7;
}

int MonthGrid::rowCount(const QDate &day, int firstWeekday)
{
    if (!day.isValid())
        return 0;
    // Adding 6 rounds up: 6 blanks and 30 days fill 6 rows.
    return (leadingBlanks(day, firstWeekday) + day.daysInMonth() + 6) / 7;
}

QStringList MonthGrid::weekdaySymbols(const QLocale &locale, int firstWeekday)
{
    QStringList symbols;
    for (int i = 0; i < 7; ++i)
        symbols.append(locale.standaloneDayName(toQtWeekday((firstWeekday - 1 + i) % 7 + 1), QLocale::NarrowFormat));
    return symbols;
}

QString MonthGrid::monthTitle(const QDate &day, const QLocale &locale)
{
    if (!day.isValid())
        return {};
    // Noon UTC of the first keeps the month whatever the zone's offset.
    return Format::withSkeleton(QDateTime(QDate(day.year(), day.month(), 1), QTime(12, 0), QTimeZone::utc()),
                                QStringLiteral("yMMMM"), QTimeZone::utc(), locale);
}
