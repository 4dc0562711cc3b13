#pragma once

#include "EventInfo.h"
#include "KeyedListModel.h"

#include <QList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Event rows for views, keyed by the row id and changed in place on every new list, so a
// refresh keeps a row's hover, its glow's phase and an open form. Roles: eventId, title,
// start, end, joinUrl ("" without a link), hasLink, color, isManual, isAllDay.
class EventListModel : public KeyedListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit EventListModel(QObject *parent = nullptr);

    // The whole new list, in order; an id met again keeps its first row.
    void setEvents(QList<EventInfo> events);
    const QList<EventInfo> &events() const { return m_events; }
    std::optional<EventInfo> find(const QString &id) const;

private:
    QList<EventInfo> m_events;
};
