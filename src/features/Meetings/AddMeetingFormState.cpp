/*
 * Holds the values being typed for one meeting and turns them into a Submission for the callback.
 * The constructor fills the fields from an existing event or from the clock plus a lead, and the
 * setters then ignore unchanged or unusable values and signal the rest. The date is kept in the
 * form's own zone, so the day label compares calendar days there. submit() hands the values over
 * first and resets a new meeting's fields afterwards, through the same setters, so bindings
 * follow.
 */
#include "AddMeetingFormState.h"

#include "Clock.h"
#include "Format.h"
#include "MeetingLinks.h"

#include <algorithm>
#include <limits>

namespace {
// The category covers the no-break space and other Unicode spaces; a tab counts as a control
// character there, so it needs its own test.
bool isSpaceOrTab(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}
}

AddMeetingFormState::AddMeetingFormState(std::optional<EventInfo> initial, OnAdd onAdd, const Clock &clock,
                                         QTimeZone zone, QLocale locale, QObject *parent)
    : QObject(parent),
      m_initial(std::move(initial)),
      m_onAdd(std::move(onAdd)),
      m_clock(clock),
      m_zone(std::move(zone)),
      m_locale(std::move(locale))
{
    if (m_initial) {
        m_title = m_initial->title;
        m_link = m_initial->joinURL ? m_initial->joinURL->toString() : QString();
        m_date = m_initial->start.toTimeZone(m_zone);
        // The division drops odd seconds. An event of two minutes, or one that ends before it
        // starts, comes out as 5, and the upper bound keeps the cast to int from overflowing.
        const qint64 minutes = m_initial->start.secsTo(m_initial->end) / 60;
        m_duration = int(std::clamp<qint64>(minutes, shortestMinutes, std::numeric_limits<int>::max()));
    } else {
        m_date = m_clock.now().addSecs(newMeetingLead).toTimeZone(m_zone);
    }
}

void AddMeetingFormState::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void AddMeetingFormState::setLink(const QString &link)
{
    if (link == m_link)
        return;
    m_link = link;
    Q_EMIT linkChanged();
}

void AddMeetingFormState::setDate(const QDateTime &date)
{
    // Date-times compare as moments, so the same moment given in another zone counts as unchanged
    // and leaves the day page as it is.
    if (!date.isValid() || date == m_date)
        return;
    m_date = date.toTimeZone(m_zone);
    Q_EMIT dateChanged();
    setPickingDay(false);
}

void AddMeetingFormState::setDurationMinutes(int minutes)
{
    if (minutes <= 0 || minutes == m_duration)
        return;
    m_duration = minutes;
    Q_EMIT durationChanged();
}

void AddMeetingFormState::setPickingDay(bool picking)
{
    if (picking == m_pickingDay)
        return;
    m_pickingDay = picking;
    // Taken afresh at each opening and before the signal, because lowerBound is announced by
    // pickingDayChanged too.
    if (picking && !m_initial)
        m_lowerBound = m_clock.now().toTimeZone(m_zone);
    Q_EMIT pickingDayChanged();
}

void AddMeetingFormState::toggleDay()
{
    setPickingDay(!m_pickingDay);
}

bool AddMeetingFormState::canAdd() const
{
    return !trimmedOfSpaces(m_title).isEmpty();
}

QString AddMeetingFormState::dayLabel() const
{
    const QDate today = m_clock.now().toTimeZone(m_zone).date();
    const QDate day = m_date.toTimeZone(m_zone).date();
    if (day == today)
        return tr("Today");
    if (day == today.addDays(1))
        return tr("Tomorrow");
    return Format::withSkeleton(m_date, QStringLiteral("EEEMMMd"), m_zone, m_locale);
}

QString AddMeetingFormState::buttonText() const
{
    return m_initial ? tr("Save") : tr("Add");
}

QString AddMeetingFormState::minutesLabel(int minutes)
{
    return tr("%1 min").arg(minutes);
}

QVariantList AddMeetingFormState::durations() const
{
    QVariantList list;
    for (int m : {15, 30, 45, 60})
        list.append(QVariantMap{{QStringLiteral("minutes"), m}, {QStringLiteral("label"), minutesLabel(m)}});
    return list;
}

QString AddMeetingFormState::trimmedOfSpaces(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isSpaceOrTab(text.at(from)))
        ++from;
    while (to > from && isSpaceOrTab(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

std::optional<QString> AddMeetingFormState::linkToHandOver(const QString &text)
{
    if (const auto found = MeetingLinks::detectMeetingLink(text))
        return found->toString();
    if (trimmedOfSpaces(text).isEmpty())
        return std::nullopt;
    return text;
}

void AddMeetingFormState::submit()
{
    if (!canAdd())
        return;
    const Submission submission{trimmedOfSpaces(m_title), m_date, m_duration, linkToHandOver(m_link)};
    if (m_onAdd)
        m_onAdd(submission);
    // The duration is left alone, so after a 45-minute meeting the next one starts at 45 as well.
    // Clearing the title makes canAdd() false, so a second submit does nothing until a title is
    // typed.
    if (!m_initial) {
        setTitle(QString());
        setLink(QString());
        setDate(m_clock.now().addSecs(newMeetingLead));
    }
}
