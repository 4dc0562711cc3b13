#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <optional>

// One occurrence of a calendar event, as plain values.
struct CalendarOccurrence {
    QString identifier; // "<calendar folder>/<UID>": an invitation can sit in two calendars
    QString title; // "" when the event has none
    QDateTime start;
    QDateTime end;
    bool allDay = false;
    std::optional<QString> location;
    std::optional<QString> notes;
    std::optional<QString> url; // the URL field as written
    QString color; // the calendar's colour as written ("" when it has none)
    bool operator==(const CalendarOccurrence &) const = default;
};

// What the calendars allow: unknown before the store started, granted while there is at least
// one readable calendar, denied otherwise (nothing to ask: calendars are folders).
enum class CalendarAccess { unknown, granted, denied };

struct CalendarAnswer {
    CalendarAccess access = CalendarAccess::unknown;
    QList<CalendarOccurrence> occurrences;
};

// The calendars the meetings model reads. Queries run in the background, in the order they
// were asked, and answer on the main thread, later, exactly once while the store lives.
class CalendarStore : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Begins watching the calendars (idempotent); changed() follows every change from then on.
    virtual void start() = 0;
    virtual void stop() = 0;
    // The occurrences that overlap [from, to): start < to and end > from (a zero-length one by
    // its start). Floating and all-day times are taken in `zone`.
    virtual void events(const QDateTime &from, const QDateTime &to, const QTimeZone &zone,
                        std::function<void(CalendarAnswer)> done) = 0;
    // The folder that holds the calendars (the file manager shows it to the user).
    virtual QString folder() const = 0;

Q_SIGNALS:
    void changed();
};
