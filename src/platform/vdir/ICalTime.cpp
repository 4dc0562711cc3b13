/*
 * Converts between libical times and QDateTime, guards libical with one process-wide mutex, and
 * measures how deep a file nests. The conversions don't take the lock themselves, so a caller gets
 * it from lockLibrary() first and holds it throughout. nestingWithin() scans raw bytes without
 * libical, so it needs no lock and can run ahead of the parse it protects.
 */
#include "ICalTime.h"

#include <QCoreApplication>
#include <QThread>

#include <vector>

namespace {
// Timed so that the main thread can give up waiting. It is not recursive: a thread that holds it
// must not call lockLibrary() again.
std::timed_mutex libraryMutex;

bool onMainThread()
{
    // Without an application object no thread counts as the main one, and the wait has no limit.
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The name of a content line: up to its first ':' or ';', as libical splits it.
QByteArrayView nameOf(QByteArrayView line)
{
    qsizetype end = 0;
    while (end < line.size() && line[end] != ':' && line[end] != ';')
        ++end;
    return line.first(end);
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
}

namespace ICalTime {

std::unique_lock<std::timed_mutex> lockLibrary()
{
    std::unique_lock<std::timed_mutex> lock(libraryMutex, std::defer_lock);
    if (onMainThread()) {
        if (!lock.try_lock_for(mainThreadWait))
            return lock;
    } else {
        lock.lock();
    }
    // Runs once, in the first call that gets the lock; a call that gave up has already returned,
    // so the setting is changed only under the lock.
    static const bool configured = [] {
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    (void)configured;
    return lock;
}

std::optional<QDateTime> toDateTime(const icaltimetype &time)
{
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time))
        return std::nullopt;
    const QDate date(time.year, time.month, time.day);
    if (!date.isValid())
        return std::nullopt;
    // Decided before the clock fields are read, since a DATE has no time of day.
    if (time.is_date)
        return QDateTime(date, QTime(0, 0), Qt::LocalTime);
    // QTime has no second 60, so a leap second such as 23:59:60 becomes 23:59:59 instead of being
    // refused.
    const QTime clock(time.hour, time.minute, qMin(time.second, 59));
    if (!clock.isValid())
        return std::nullopt;
    if (icaltime_is_utc(time))
        return QDateTime(date, clock, Qt::UTC);
    if (time.zone) {
        // The result is the instant in UTC and the zone is not kept: 09:00 in a zone two hours
        // ahead comes back as 07:00 UTC.
        const time_t seconds = icaltime_as_timet_with_zone(time, time.zone);
        return QDateTime::fromSecsSinceEpoch(qint64(seconds), Qt::UTC);
    }
    return QDateTime(date, clock, Qt::LocalTime);
}

std::optional<QDateTime> propertyTime(icalproperty *property, icalcomponent *component)
{
    if (!property)
        return std::nullopt;
    return toDateTime(icalproperty_get_datetime_with_component(property, component));
}

icaltimetype floatingMinute(const QDateTime &when)
{
    // Seconds are cut, not rounded: 10:30:59 gives 10:30. With no zone stored, the instant depends
    // on the zone of whoever reads it.
    const QDateTime local = when.toLocalTime();
    icaltimetype time = icaltime_null_time();
    time.year = local.date().year();
    time.month = local.date().month();
    time.day = local.date().day();
    time.hour = local.time().hour();
    time.minute = local.time().minute();
    time.second = 0;
    time.is_date = 0;
    time.zone = nullptr;
    return time;
}

icaltimetype utc(const QDateTime &when)
{
    return icaltime_from_timet_with_zone(time_t(when.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());
}

bool nestingWithin(QByteArrayView bytes, int limit)
{
    // A line that begins with a blank continues the one before it. An END closes the component
    // it names only when that is the innermost one; counting more than libical would nest only
    // refuses a strange file sooner.
    std::vector<QByteArrayView> open;
    qsizetype start = 0;
    // The bound includes the size itself, so empty input or a final line break gives one last
    // empty line, which is skipped. A CR LF pair likewise yields an empty line between its two
    // characters.
    while (start <= bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const QByteArrayView line = bytes.sliced(start, end - start);
        start = end + 1;
        if (line.isEmpty() || line[0] == ' ' || line[0] == '\t')
            continue;
        const QByteArrayView name = nameOf(line);
        const qsizetype colon = line.indexOf(':');
        const QByteArrayView value = colon < 0 ? QByteArrayView() : line.sliced(colon + 1).trimmed();
        if (sameName(name, "BEGIN")) {
            open.push_back(value);
            // With a limit of 2, BEGIN lines for VCALENDAR, VEVENT and VALARM make the stack 3
            // deep at the third, and the scan stops there.
            if (int(open.size()) > limit)
                return false;
        } else if (sameName(name, "END") && !open.empty() && sameName(open.back(), value)) {
            open.pop_back();
        }
    }
    return true;
}
}
