#include "ICalTime.h"

namespace {
std::mutex libraryMutex;
}

namespace ICalTime {

std::unique_lock<std::mutex> lockLibrary()
{
    std::unique_lock<std::mutex> lock(libraryMutex);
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
    if (time.is_date)
        return QDateTime(date, QTime(0, 0), Qt::LocalTime);
    const QTime clock(time.hour, time.minute, qMin(time.second, 59));
    if (!clock.isValid())
        return std::nullopt;
    if (icaltime_is_utc(time))
        return QDateTime(date, clock, Qt::UTC);
    if (time.zone) {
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

}
