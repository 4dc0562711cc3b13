#pragma once

#include "CalendarStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <memory>

// The events of one .ics file, read once and expanded on demand. Repetitions (RRULE, RDATE)
// run in the event's own wall time, so a weekly 10:00 stays at 10:00 across a change of
// daylight saving time; EXDATE and RECURRENCE-ID match an instance as the same instant in
// whatever zone they are written; an override replaces its instance wherever either lies.
// TZID: the file's VTIMEZONE, else the system's zone of that name, else floating. Floating and
// all-day times are taken in the query's zone; an all-day end is exclusive, none means one day.
//
// Holds libical objects: parse, query and destroy it on one thread, holding
// ICalTime::lockLibrary() around each call.
class ICalendarFile {
public:
    ~ICalendarFile();
    ICalendarFile(const ICalendarFile &) = delete;
    ICalendarFile &operator=(const ICalendarFile &) = delete;

    // Nothing when libical finds no calendar in the bytes. `fallbackUid` names events without a UID.
    static std::unique_ptr<ICalendarFile> parse(const QByteArray &bytes, const QString &fallbackUid);

    // Events that can be shown (a VEVENT without a readable start is passed over).
    int eventCount() const;
    // Occurrences overlapping [from, to) (a zero-length one by its start); `identifier` is the
    // event's UID, `color` left empty.
    QList<CalendarOccurrence> occurrences(const QDateTime &from, const QDateTime &to, const QTimeZone &zone);

    struct Series;

private:
    ICalendarFile() = default;
    void *m_root = nullptr;
    std::vector<std::unique_ptr<Series>> m_series;
    qint64 m_expansionSpentNs = 0;
};
