/*
 * Builds today's list from meetings and reminders, together with a count of how many of the day's
 * reminders are done. A new source, a change signalled by a source and show() all lead to
 * update(), which reads the clock once, rebuilds rows and count from the same data and then emits
 * changed(). Texts and row colours are worked out from that stored moment rather than the running
 * clock, so they agree with each other until the next update. Events appear in the list but do not
 * count towards the progress.
 */
#include "DayProgressModel.h"

#include "Clock.h"
#include "DS.h"
#include "Format.h"
#include "design/FrameTicker.h"

#include <QCoreApplication>
#include <algorithm>

namespace {
// The day is judged in the given zone: 23:30 UTC on 3 May falls on 4 May where the offset is two
// hours ahead. A missing time falls on no day.
bool fallsOn(const std::optional<QDateTime> &at, const QDate &day, const QTimeZone &zone)
{
    return at && at->toTimeZone(zone).date() == day;
}

// Reminders of the day: due today, or not due at all.
bool isOfTheDay(const RemindersStore::Reminder &r, const QDate &today, const QTimeZone &zone)
{
    return !r.due || fallsOn(r.due, today, zone);
}
}

DayProgressModel::DayProgressModel(QObject *parent)
    : DayProgressModel(nullptr, nullptr, FrameTicker::defaultClock(), QTimeZone::systemTimeZone(), QLocale(), parent)
{}

DayProgressModel::DayProgressModel(MeetingManager *meetings, RemindersStore *reminders, const Clock &clock,
                                   QTimeZone zone, QLocale locale, QObject *parent)
    : QObject(parent), m_clock(clock), m_zone(std::move(zone)), m_locale(std::move(locale)), m_now(clock.now())
{
    // The soon and nodeColor roles read m_now, so update() has to set it before it hands over new
    // items.
    m_items = new KeyedList<Item>(
        [](const Item &i) { return i.id; },
        {
            {"itemId", [](const Item &i) { return QVariant(i.id); }},
            {"timeText", [this](const Item &i) { return QVariant(timeText(i)); }},
            {"title", [](const Item &i) { return QVariant(i.title); }},
            {"kindText",
             [](const Item &i) {
                 return QVariant(i.kind == Kind::Event ? QCoreApplication::translate("DayProgressView", "Event")
                                                       : QCoreApplication::translate("DayProgressView", "Reminder"));
             }},
            {"done", [](const Item &i) { return QVariant(i.done); }},
            {"soon", [this](const Item &i) { return QVariant(inSoonWindow(i.time, m_now)); }},
            {"nodeColor", [this](const Item &i) { return QVariant(nodeColor(node(i, m_now))); }},
        },
        this);
    // The sources come after m_items, because a non-null source runs update(), which fills that
    // list. With null sources both calls return early and nothing is built yet.
    setMeetings(meetings);
    setReminders(reminders);
}

DayProgressModel::~DayProgressModel() = default;

void DayProgressModel::setMeetings(MeetingManager *meetings)
{
    if (meetings == m_meetings)
        return;
    disconnect(m_meetingsConnection);
    m_meetings = meetings;
    if (meetings)
        m_meetingsConnection =
            connect(meetings, &MeetingManager::upcomingEventsChanged, this, &DayProgressModel::update);
    // Run before the signal, so whoever reacts to sourcesChanged already finds the new source's
    // rows. With a null source it removes the old one's entries.
    update();
    Q_EMIT sourcesChanged();
}

void DayProgressModel::setReminders(RemindersStore *reminders)
{
    if (reminders == m_reminders)
        return;
    disconnect(m_remindersConnection);
    m_reminders = reminders;
    if (reminders)
        m_remindersConnection = connect(reminders, &RemindersStore::remindersChanged, this, &DayProgressModel::update);
    update();
    Q_EMIT sourcesChanged();
}

QDateTime DayProgressModel::now() const
{
    return m_clock.now();
}

void DayProgressModel::show()
{
    // Merely following a store does not start it; that waits until the view is shown. The update
    // below then lists what the store holds at that point.
    if (m_reminders)
        m_reminders->start();
    update();
}

void DayProgressModel::update()
{
    m_now = now();
    const QDate today = m_now.toTimeZone(m_zone).date();
    const QList<MeetingManager::EventInfo> events =
        m_meetings ? m_meetings->upcomingEvents() : QList<MeetingManager::EventInfo>();
    const QList<RemindersStore::Reminder> reminders =
        m_reminders ? m_reminders->reminders() : QList<RemindersStore::Reminder>();
    // Rows and count share one copy of the reminders and one value for today, so a reminder cannot
    // be listed yet left out of the total.
    m_items->setItems(assemble(events, reminders, today, m_zone));
    m_completion = completion(reminders, today, m_zone);
    Q_EMIT changed();
}

double DayProgressModel::fraction() const
{
    // A day without reminders gives 0 instead of a division by zero. With 3 of 4 done the result
    // is 0.75.
    return m_completion.total >= 1 ? double(m_completion.done) / m_completion.total : 0.0;
}

int DayProgressModel::eventCount() const
{
    return int(std::count_if(items().begin(), items().end(), [](const Item &i) { return i.kind == Kind::Event; }));
}

QString DayProgressModel::weekdayText() const
{
    return Format::withSkeleton(m_now, QStringLiteral("EEEE"), m_zone, m_locale);
}

QString DayProgressModel::dayText() const
{
    return Format::withSkeleton(m_now, QStringLiteral("MMMMd"), m_zone, m_locale);
}

QString DayProgressModel::progressText() const
{
    return QCoreApplication::translate("DayProgressView", "%1 of %2 done")
        .arg(m_locale.toString(m_completion.done), m_locale.toString(m_completion.total));
}

QString DayProgressModel::timeText(const Item &item) const
{
    if (!item.time)
        return QStringLiteral("\u2014");
    // The j in the skeleton asks for the locale's preferred hour cycle, so the same time can read
    // in 12-hour or 24-hour form.
    return Format::withSkeleton(*item.time, QStringLiteral("jmm"), m_zone, m_locale);
}

QList<DayProgressModel::Item> DayProgressModel::assemble(const QList<MeetingManager::EventInfo> &events,
                                                         const QList<RemindersStore::Reminder> &reminders,
                                                         const QDate &today, const QTimeZone &zone)
{
    QList<Item> items;
    for (const auto &e : events) {
        // Only the start counts, so a meeting that began yesterday evening and runs past midnight
        // is left out. The prefixes keep the keys apart: an event and a reminder that both have id
        // 7 become e-7 and r-7.
        if (fallsOn(e.start, today, zone))
            items.append({QStringLiteral("e-") + e.id, e.start, e.title, Kind::Event, false});
    }
    for (const auto &r : reminders) {
        // A reminder due yesterday drops out even if it is not done, while one without a due time
        // is listed every day. Completed ones stay, marked as done.
        if (!isOfTheDay(r, today, zone))
            continue;
        items.append({QStringLiteral("r-") + r.id, r.due, r.title, Kind::Reminder, r.completed});
    }
    // Timed entries by time, untimed ones after them; ties keep the order above (events first).
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        // Two untimed entries compare as equal, which the sort needs for a consistent order. An
        // untimed reminder, a 9:00 event and a 9:00 reminder come out as the event, the 9:00
        // reminder and then the untimed one.
        if (!a.time || !b.time)
            return a.time.has_value() && !b.time.has_value();
        return *a.time < *b.time;
    });
    return items;
}

DayProgressModel::Completion DayProgressModel::completion(const QList<RemindersStore::Reminder> &reminders,
                                                          const QDate &today, const QTimeZone &zone)
{
    Completion c;
    for (const auto &r : reminders) {
        if (!isOfTheDay(r, today, zone))
            continue;
        ++c.total;
        if (r.completed)
            ++c.done;
    }
    return c;
}

bool DayProgressModel::inSoonWindow(const std::optional<QDateTime> &time, const QDateTime &at)
{
    if (!time)
        return false;
    // Positive while the time lies ahead, negative once it has passed. The limits are in seconds,
    // hence the factor of 1000, and both ends are exclusive: exactly soonBefore seconds ahead is
    // not soon yet.
    const qint64 ms = at.msecsTo(*time);
    return ms > -soonAfter * 1000 && ms < soonBefore * 1000;
}

DayProgressModel::Node DayProgressModel::node(const Item &item, const QDateTime &at)
{
    // Done is tested first, so a completed reminder keeps the done colour even when its time is
    // near. The soon role does not look at this and can still be true for it.
    if (item.done)
        return Node::Done;
    if (inSoonWindow(item.time, at))
        return Node::Soon;
    return Node::Plain;
}

QColor DayProgressModel::nodeColor(Node node)
{
    switch (node) {
    case Node::Done:
        return DS::batteryGreen();
    case Node::Soon:
        return DS::Accent::plan();
    case Node::Plain:
        break;
    }
    return QColor::fromRgbF(1, 1, 1, 0.3);
}

void DayProgressModel::takeFeatures(FeatureRegistry &features)
{
    // Each setter that gets a different source updates at once, so if both change, the first pass
    // still shows the previous reminders and the second brings in the new ones.
    setMeetings(features.get<MeetingManager>());
    setReminders(features.get<RemindersStore>());
}
