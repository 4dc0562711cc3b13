/*
 * Turns a list of events into keyed rows for views and keeps the events beside them, so that
 * find() can go from a row's index to its event.
 */
#include "EventListModel.h"

#include <QSet>

namespace {
QList<QByteArray> roles()
{
    return {"eventId", "title", "start", "end", "joinUrl", "hasLink", "color", "isManual", "isAllDay"};
}
}

EventListModel::EventListModel(QObject *parent) : KeyedListModel(roles(), parent) {}

void EventListModel::setEvents(QList<EventInfo> events)
{
    QList<Row> rows;
    QList<EventInfo> kept;
    QSet<QString> seen;
    for (EventInfo &e : events) {
        if (seen.contains(e.id))
            continue;
        seen.insert(e.id);
        // The values stand in the order of roles(); a role added there needs its value at the same
        // place here.
        rows.append({e.id,
                     {e.id, e.title, e.start, e.end, e.joinURL ? e.joinURL->toString() : QString(),
                      e.joinURL.has_value(), e.color, e.isManual, e.isAllDay}});
        // Appended in step with the rows, which keeps their indices equal, and moved only after
        // the row has copied its fields.
        kept.append(std::move(e));
    }
    m_events = std::move(kept);
    setRows(std::move(rows));
}

std::optional<EventInfo> EventListModel::find(const QString &id) const
{
    const int row = indexOf(id);
    return row < 0 ? std::nullopt : std::optional<EventInfo>(m_events.at(row));
}
