#pragma once

#include <QDateTime>
#include <libical/ical.h>
#include <mutex>
#include <optional>

// iCalendar times as the program's dates. libical keeps process-wide state (its error flag,
// the time zones it has loaded), so every use of it from any thread holds libraryMutex().
namespace ICalTime {
// Held around every libical call; the first call also makes libical's errors non-fatal (a bad
// file is a result, never an abort).
std::unique_lock<std::mutex> lockLibrary();

// DATE → 00:00 local time of that day; floating → local time; UTC → UTC; TZID → that zone
// (the calendar's own VTIMEZONE first, else the system's zone of that name, else floating).
// Nothing for a null or invalid time.
std::optional<QDateTime> toDateTime(const icaltimetype &time);
// The date-time of `property` (DUE, DTSTART, COMPLETED, …) resolved within its component.
std::optional<QDateTime> propertyTime(icalproperty *property, icalcomponent *component);

// A floating date-time (no zone) of `when`'s local wall time, to the minute.
icaltimetype floatingMinute(const QDateTime &when);
// `when` in UTC, to the second.
icaltimetype utc(const QDateTime &when);
}
