#include "MiniMonthGridModel.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace {
// Qt numbers weekdays Monday = 1 … Sunday = 7; the grid numbers them Sunday = 1 … Saturday = 7.
int fromQt(int qtDay)
{
    return qtDay % 7 + 1;
}
int toQt(int weekday)
{
    return weekday == 1 ? 7 : weekday - 1;
}
QDate firstOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}
}

MiniMonthGridModel::MiniMonthGridModel(QObject *parent)
    : MiniMonthGridModel(Clock::system(), QLocale(), parent)
{
}

MiniMonthGridModel::MiniMonthGridModel(const Clock &clock, const QLocale &locale, QObject *parent)
    : QObject(parent), m_clock(clock), m_locale(locale)
{
}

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
    return fromQt(int(m_locale.firstDayOfWeek()));
}

void MiniMonthGridModel::setFirstWeekday(int weekday)
{
    if (weekday < 0 || weekday > 7 || weekday == m_firstWeekday)
        return;
    m_firstWeekday = weekday;
    Q_EMIT gridChanged();
}

QString MiniMonthGridModel::title() const
{
    if (!m_month.isValid())
        return {};
    // The full month name and the year in the locale's own order and words ("February 2026",
    // "2026年2月"), which only a pattern generator knows.
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale(m_locale.name().toUtf8().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_SUCCESS(status)) {
        const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("yMMMM"), status);
        icu::SimpleDateFormat format(pattern, locale, status);
        if (U_SUCCESS(status)) {
            format.setTimeZone(*icu::TimeZone::getGMT());
            icu::UnicodeString text;
            format.format(UDate(QDateTime(m_month, QTime(12, 0), Qt::UTC).toMSecsSinceEpoch()), text);
            return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
        }
    }
    return m_locale.standaloneMonthName(m_month.month(), QLocale::LongFormat) + QLatin1Char(' ')
        + QString::number(m_month.year());
}

QStringList MiniMonthGridModel::weekdaySymbols() const
{
    QStringList symbols;
    const int first = firstWeekday();
    for (int i = 0; i < 7; ++i)
        symbols.append(m_locale.standaloneDayName(toQt((first - 1 + i) % 7 + 1),
                                                  QLocale::NarrowFormat));
    return symbols;
}

int MiniMonthGridModel::leadingBlanks() const
{
    if (!m_month.isValid())
        return 0;
    return (fromQt(m_month.dayOfWeek()) - firstWeekday() + 7) % 7;
}

bool MiniMonthGridModel::isDisabled(const QDate &day) const
{
    return m_lowerBound.isValid() && day < m_lowerBound.date();
}

QList<MiniMonthGridModel::Cell> MiniMonthGridModel::cells() const
{
    QList<Cell> result;
    if (!m_month.isValid())
        return result;
    result.resize(leadingBlanks());
    const QDate today = m_clock.now().toLocalTime().date();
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
    if (!m_month.isValid())
        return 0;
    return (leadingBlanks() + m_month.daysInMonth() + 6) / 7;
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
    if (!chosen.isValid())
        return;
    setSelection(chosen);
    Q_EMIT picked(m_selection);
}
