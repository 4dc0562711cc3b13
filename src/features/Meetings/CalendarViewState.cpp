/*
 * Keeps a displayed month and a selected day as moments in one zone and derives the titles, cells
 * and labels from them on demand. A move changes this state, signals it and then queries the
 * meetings model, so the grid and headings follow at once while dots and rows arrive with the
 * answers. Each query takes a number from its own counter, and an answer whose number is no longer
 * the latest is dropped. In List mode, coming into view or a calendar change starts no query.
 */
#include "CalendarViewState.h"

#include "Clock.h"
#include "Format.h"
#include "design/FrameTicker.h"
#include "design/MonthGrid.h"

#include <QCoreApplication>

namespace {
bool sameMonth(const QDate &a, const QDate &b)
{
    return a.year() == b.year() && a.month() == b.month();
}
}

CalendarViewState::CalendarViewState(QObject *parent)
    : CalendarViewState(nullptr, FrameTicker::defaultClock(), QTimeZone::systemTimeZone(), QLocale(), parent)
{}

CalendarViewState::CalendarViewState(MeetingManager *meetings, const Clock &clock, QTimeZone zone, QLocale locale,
                                     QObject *parent)
    : QObject(parent), m_clock(clock), m_zone(std::move(zone)), m_locale(std::move(locale))
{
    // One clock reading serves both fields, so the month and the selected day cannot fall on
    // different sides of midnight.
    m_displayedMonth = now();
    m_selectedDay = m_displayedMonth;
    using Event = MeetingManager::EventInfo;
    m_dayEvents = new KeyedList<Event>([](const Event &e) { return e.id; },
                                       {
                                           {"eventId", [](const Event &e) { return QVariant(e.id); }},
                                           {"title", [](const Event &e) { return QVariant(e.title); }},
                                           {"timeText", [this](const Event &e) { return QVariant(timeText(e)); }},
                                           {"color", [](const Event &e) { return QVariant(e.color); }},
                                           {"isAllDay", [](const Event &e) { return QVariant(e.isAllDay); }},
                                       },
                                       this);
    setMeetings(meetings);
}

CalendarViewState::~CalendarViewState() = default;

void CalendarViewState::setMeetings(MeetingManager *meetings)
{
    if (meetings == m_meetings)
        return;
    // Without this the former model would go on triggering reloads. On the first call the
    // connection is still empty and disconnecting it does nothing. No query starts here; shown(),
    // a switch to Month or a move does that.
    disconnect(m_changes);
    m_meetings = meetings;
    if (meetings)
        m_changes = connect(meetings, &MeetingManager::calendarChanged, this, &CalendarViewState::calendarChanged);
    Q_EMIT meetingsChanged();
}

void CalendarViewState::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
    if (isMonthMode())
        reloadBoth();
}

int CalendarViewState::firstWeekday() const
{
    if (m_firstWeekday >= 1 && m_firstWeekday <= 7)
        return m_firstWeekday;
    return MonthGrid::firstWeekday(m_locale);
}

void CalendarViewState::setFirstWeekday(int weekday)
{
    // Compared with the stored value, not the resolved one: passing 1 where the locale already
    // starts on Sunday still stores it and signals, and the grid no longer depends on the locale.
    if (weekday < 0 || weekday > 7 || weekday == m_firstWeekday)
        return;
    m_firstWeekday = weekday;
    Q_EMIT gridChanged();
}

QDateTime CalendarViewState::now() const
{
    return m_clock.now().toTimeZone(m_zone);
}

bool CalendarViewState::isCurrentMonth() const
{
    return sameMonth(localDate(m_displayedMonth), localDate(now()));
}

QString CalendarViewState::todayMonthTitle() const
{
    return MonthGrid::monthTitle(localDate(now()), m_locale);
}

QString CalendarViewState::monthTitle() const
{
    return MonthGrid::monthTitle(localDate(m_displayedMonth), m_locale);
}

QStringList CalendarViewState::weekdaySymbols() const
{
    return MonthGrid::weekdaySymbols(m_locale, firstWeekday());
}

QList<CalendarViewState::Cell> CalendarViewState::cells() const
{
    const QDate month = localDate(m_displayedMonth);
    QList<Cell> result;
    if (!month.isValid())
        return result;
    // The added cells are default-built, so their day is 0 and they count as blanks. With 3
    // leading blanks, day 1 becomes the fourth cell.
    result.resize(MonthGrid::leadingBlanks(month, firstWeekday()));
    const QDate today = localDate(now());
    const QDate selected = localDate(m_selectedDay);
    // No day equals -1, so when today or the selected day lies in another month no cell is marked
    // for it. The year counts too: 5 March of last year does not mark this March.
    const int todayNumber = sameMonth(today, month) ? today.day() : -1;
    const int selectedNumber = sameMonth(selected, month) ? selected.day() : -1;
    for (int d = 1; d <= month.daysInMonth(); ++d)
        result.append({d, d == todayNumber, d == selectedNumber, m_monthEventDays.contains(d)});
    return result;
}

QVariantList CalendarViewState::cellList() const
{
    QVariantList list;
    for (const Cell &c : cells())
        list.append(QVariantMap{{QStringLiteral("day"), c.day},
                                {QStringLiteral("today"), c.today},
                                {QStringLiteral("selected"), c.selected},
                                {QStringLiteral("hasEvent"), c.hasEvent}});
    return list;
}

int CalendarViewState::rowCount() const
{
    return MonthGrid::rowCount(localDate(m_displayedMonth), firstWeekday());
}

QString CalendarViewState::agendaTitle() const
{
    const QDate day = localDate(m_selectedDay);
    const QDate today = localDate(now());
    if (day == today)
        return QCoreApplication::translate("CalendarView", "Today");
    if (day == today.addDays(1))
        return QCoreApplication::translate("CalendarView", "Tomorrow");
    return Format::withSkeleton(m_selectedDay, QStringLiteral("EEEEMMMd"), m_zone, m_locale);
}

QString CalendarViewState::timeText(const MeetingManager::EventInfo &event) const
{
    if (event.isAllDay)
        return QCoreApplication::translate("CalendarView", "All-day");
    return Format::shortTime(event.start, m_zone, m_locale) + QStringLiteral(" \u2013 ")
           + Format::shortTime(event.end, m_zone, m_locale);
}

void CalendarViewState::shown()
{
    if (isMonthMode())
        reloadBoth();
}

void CalendarViewState::jumpToToday()
{
    m_displayedMonth = now();
    m_selectedDay = m_displayedMonth;
    Q_EMIT gridChanged();
    Q_EMIT selectionChanged();
    reloadBoth();
}

void CalendarViewState::shiftMonth(int months)
{
    const QDate from = localDate(m_displayedMonth);
    const QDate next = from.addMonths(months); // 31 January + 1 is 28 February, never March
    if (!next.isValid())
        return;
    // The shortened day carries on: two single steps from 31 January give 28 February and then 28
    // March, while one step of two months gives 31 March. The time of day is kept.
    m_displayedMonth = QDateTime(next, m_displayedMonth.toTimeZone(m_zone).time(), m_zone);
    // Has to come after the assignment above, since isCurrentMonth() reads the displayed month.
    if (isCurrentMonth()) {
        m_selectedDay = now();
    } else {
        const QDateTime first(QDate(next.year(), next.month(), 1), QTime(0, 0), m_zone);
        // A daylight-saving change can skip midnight in some zones. If that leaves the first day
        // without a valid start, the displayed moment is selected instead, which still lies in the
        // month shown.
        m_selectedDay = first.isValid() ? first : m_displayedMonth;
    }
    Q_EMIT gridChanged();
    Q_EMIT selectionChanged();
    reloadBoth();
}

void CalendarViewState::selectDay(int day)
{
    const QDate month = localDate(m_displayedMonth);
    // Blank cells carry day 0 and so fail this test, which makes a click on one do nothing. Day 31
    // in a 30-day month is refused as well.
    if (day < 1 || day > month.daysInMonth())
        return;
    const QDateTime chosen(QDate(month.year(), month.month(), day), QTime(0, 0), m_zone);
    if (!chosen.isValid())
        return;
    m_selectedDay = chosen;
    Q_EMIT gridChanged(); // the selected cell
    Q_EMIT selectionChanged();
    reloadDay();
}

void CalendarViewState::calendarChanged()
{
    // A change that comes in List mode can be passed over, because setMode() queries both the
    // month and the day on the way back to Month.
    if (isMonthMode())
        reloadBoth();
}

void CalendarViewState::reloadBoth()
{
    reloadMonth();
    reloadDay();
}

void CalendarViewState::reloadMonth()
{
    if (!m_meetings)
        return;
    // If March is asked for as number 4 and April as number 5, the answer tagged 4 is ignored
    // whenever it comes, even after April's. The guarded pointer covers an answer that arrives
    // once this object is gone.
    const quint64 generation = ++m_monthGeneration;
    QPointer<CalendarViewState> self(this);
    m_meetings->eventDays(m_displayedMonth, [self, generation](QSet<int> days) {
        if (!self || generation != self->m_monthGeneration)
            return;
        self->m_monthEventDays = std::move(days);
        Q_EMIT self->gridChanged();
    });
}

void CalendarViewState::reloadDay()
{
    if (!m_meetings)
        return;
    // Counted apart from the month queries, so picking a day does not discard a month answer still
    // on its way.
    const quint64 generation = ++m_dayGeneration;
    QPointer<CalendarViewState> self(this);
    m_meetings->events(m_selectedDay, [self, generation](QList<MeetingManager::EventInfo> rows) {
        if (!self || generation != self->m_dayGeneration)
            return;
        self->m_dayEvents->setItems(std::move(rows));
    });
}

void CalendarViewState::takeFeatures(FeatureRegistry &features)
{
    setMeetings(features.get<MeetingManager>());
}
