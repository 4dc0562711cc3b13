#pragma once

#include <QDateTime>
#include <libical/ical.h>
#include <QByteArrayView>
#include <chrono>
#include <mutex>
#include <optional>

// iCalendar times as the program's dates. libical keeps process-wide state (its error flag,
// the time zones it has loaded), so every use of it from any thread holds libraryMutex().
namespace ICalTime {
// Held around every libical call; the first call also makes libical's errors non-fatal (a bad
// file is a result, never an abort).
// On the main thread it waits at most mainThreadWait and may come back without the lock
// (owns_lock() false): a long parse on a worker must not freeze the panel, so the caller gives
// up that step as it would on a file it could not read.
std::unique_lock<std::timed_mutex> lockLibrary();
inline constexpr std::chrono::milliseconds mainThreadWait{100};

// Components nest a few levels deep (a calendar, an event, its alarm); libical frees a parsed
// tree recursively, and a file nested deep enough overflows the stack. Whether no component of
// `bytes` lies deeper than `limit`, counted as libical reads BEGIN and END lines.
inline constexpr int nestingLimit = 64;
bool nestingWithin(QByteArrayView bytes, int limit);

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
