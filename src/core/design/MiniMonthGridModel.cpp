/*
 * Turns a selected instant, a lower bound and a first weekday into the cells of one month. The
 * setters store local times and announce the change, and no grid is cached: title, cells and row
 * count are worked out from m_month each time they are read. m_month is either invalid, which
 * gives an empty grid, or the first of a month, so day n is m_month plus n - 1 days. A tap goes
 * through setSelection, as a host's write does, and then emits picked.
 */
#include "MiniMonthGridModel.h"

#include "design/MonthGrid.h"

namespace {
QDate firstOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}
}

MiniMonthGridModel::MiniMonthGridModel(QObject *parent) : MiniMonthGridModel(Clock::system(), QLocale(), parent) {}

MiniMonthGridModel::MiniMonthGridModel(const Clock &clock, const QLocale &locale, QObject *parent)
    : QObject(parent), m_clock(clock), m_locale(locale)
{}

void MiniMonthGridModel::setSelection(const QDateTime &selection)
{
    const QDateTime local = selection.toLocalTime();
    if (local == m_selection)
        return;
    m_selection = local;
    if (!m_month.isValid() && local.isValid())
        m_month = firstOfMonth(local.date());
    Q_EMIT selectionChanged();
    Q_EMIT gridChanged();
}

void MiniMonthGridModel::setLowerBound(const QDateTime &bound)
{
    const QDateTime local = bound.isValid() ? bound.toLocalTime() : QDateTime();
    if (local == m_lowerBound)
        return;
    m_lowerBound = local;
    Q_EMIT lowerBoundChanged();
    Q_EMIT gridChanged();
}

int MiniMonthGridModel::firstWeekday() const
{
    if (m_firstWeekday >= 1 && m_firstWeekday <= 7)
        return m_firstWeekday;
    return MonthGrid::firstWeekday(m_locale);
}

void MiniMonthGridModel::setFirstWeekday(int weekday)
{
    // Out-of-range values are ignored, not clamped; 0 is let through so that a caller can return
    // to the locale's choice.
    if (weekday < 0 || weekday > 7 || weekday == m_firstWeekday)
        return;
    m_firstWeekday = weekday;
    Q_EMIT gridChanged();
}

QString MiniMonthGridModel::title() const
{
    return MonthGrid::monthTitle(m_month, m_locale);
}

QStringList MiniMonthGridModel::weekdaySymbols() const
{
    return MonthGrid::weekdaySymbols(m_locale, firstWeekday());
}

int MiniMonthGridModel::leadingBlanks() const
{
    return MonthGrid::leadingBlanks(m_month, firstWeekday());
}

bool MiniMonthGridModel::isDisabled(const QDate &day) const
{
    // Only dates are compared, so the bound's own day stays open to a tap even when the bound is
    // late that evening.
    return m_lowerBound.isValid() && day < m_lowerBound.date();
}

QList<MiniMonthGridModel::Cell> MiniMonthGridModel::cells() const
{
    QList<Cell> result;
    if (!m_month.isValid())
        return result;
    // The cells added by resize are default ones, whose day 0 marks a blank.
    result.resize(leadingBlanks());
    const QDate today = m_clock.now().toLocalTime().date();
    // Without a selection this is a null date, which equals no day of the month.
    const QDate selected = m_selection.isValid() ? m_selection.date() : QDate();
    for (int n = 1; n <= m_month.daysInMonth(); ++n) {
        const QDate d = m_month.addDays(n - 1);
        result.append({n, d == selected, d == today, isDisabled(d)});
    }
    return result;
}

QVariantList MiniMonthGridModel::cellList() const
{
    QVariantList list;
    for (const Cell &c : cells())
        list.append(QVariantMap{{QStringLiteral("day"), c.day},
                                {QStringLiteral("selected"), c.selected},
                                {QStringLiteral("today"), c.today},
                                {QStringLiteral("disabled"), c.disabled}});
    return list;
}

int MiniMonthGridModel::rowCount() const
{
    return MonthGrid::rowCount(m_month, firstWeekday());
}

void MiniMonthGridModel::shift(int months)
{
    if (!m_month.isValid())
        return;
    const QDate moved = m_month.addMonths(months);
    if (!moved.isValid())
        return;
    m_month = firstOfMonth(moved);
    Q_EMIT gridChanged();
}

void MiniMonthGridModel::tap(int day)
{
    if (!m_month.isValid() || day < 1 || day > m_month.daysInMonth())
        return;
    const QDate d = m_month.addDays(day - 1);
    if (isDisabled(d))
        return;
    const QTime time = m_selection.isValid() ? m_selection.time() : QTime(0, 0);
    const QDateTime chosen(d, QTime(time.hour(), time.minute()));
    // If the kept hour and minute make no valid local time on that day, the tap changes nothing.
    if (!chosen.isValid())
        return;
    setSelection(chosen);
    // Emitted even when the tapped day was already selected and setSelection returned early.
    Q_EMIT picked(m_selection);
}
