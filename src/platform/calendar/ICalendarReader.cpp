#include "ICalendarReader.h"

#include "ICalTime.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <libical/ical.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {
// Instances of one series kept at most: enough for a daily event over a century.
constexpr int instanceLimit = 40000;
// Repetition is cut off for good once a series has asked libical for this many instances, or a
// file has spent this long on repetitions: a rule that rarely or never matches keeps libical
// stepping through the calendar, with the library lock held, for as long as it is asked.
constexpr int stepLimit = 4 * instanceLimit;
constexpr qint64 expansionBudgetNs = 1000LL * 1000 * 1000;
// libical steps a sub-daily rule one interval at a time; a rule whose days lie further apart
// than this many steps is not expanded (an hourly rule on one day a year is, a per-second one
// on 29 February is not).
constexpr qint64 subDailyStepLimit = 2000000;
// The Gregorian calendar repeats itself, weekdays included, every 146097 days.
constexpr int gregorianCycleDays = 146097;
constexpr qint64 day = 86400;
constexpr qint64 unixJulianDay = 2440588;

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// A wall time as seconds since 1970-01-01 00:00 on a clock without zone: sortable, cheap.
qint64 wallOf(const icaltimetype &t)
{
    const QDate date(t.year, t.month, t.day);
    const qint64 clock = t.is_date ? 0 : qint64(t.hour) * 3600 + t.minute * 60 + qMin(t.second, 59);
    return (date.toJulianDay() - unixJulianDay) * day + clock;
}
qint64 wallOf(const QDateTime &local)
{
    return (local.date().toJulianDay() - unixJulianDay) * day + local.time().msecsSinceStartOfDay() / 1000;
}
QDate dateOfWall(qint64 wall)
{
    return QDate::fromJulianDay(floorDiv(wall, day) + unixJulianDay);
}
QTime timeOfWall(qint64 wall)
{
    return QTime::fromMSecsSinceStartOfDay(int((wall - floorDiv(wall, day) * day) * 1000));
}
icaltimetype icalOfWall(qint64 wall)
{
    const QDate date = dateOfWall(wall);
    const QTime time = timeOfWall(wall);
    icaltimetype t = icaltime_null_time();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    t.hour = time.hour();
    t.minute = time.minute();
    t.second = time.second();
    return t;
}

bool usable(const icaltimetype &t)
{
    return !icaltime_is_null_time(t) && icaltime_is_valid_time(t) && QDate(t.year, t.month, t.day).isValid()
           && (t.is_date || (t.hour < 24 && t.minute < 60 && t.second < 61));
}

// The system's zone for a TZID: its IANA name, a Windows name, or a name behind a path prefix
// ("/example.org/20260101_1/Europe/Berlin").
QTimeZone systemZone(const QString &tzid)
{
    static QHash<QString, QTimeZone> known; // used under the library lock only
    const auto found = known.constFind(tzid);
    if (found != known.cend())
        return *found;
    // Only names the system lists: Qt would read any other name as a POSIX rule ("Mars/Olympus" as UTC).
    const auto named = [](const QByteArray &id) {
        return QTimeZone::isTimeZoneIdAvailable(id) ? QTimeZone(id) : QTimeZone();
    };
    QTimeZone zone = named(tzid.toUtf8());
    if (!zone.isValid()) {
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(tzid.toUtf8());
        if (!iana.isEmpty())
            zone = named(iana);
    }
    for (QString rest = tzid; !zone.isValid();) {
        const qsizetype slash = rest.indexOf(u'/', 1);
        if (slash < 0)
            break;
        rest = rest.mid(slash + 1);
        zone = named(rest.toUtf8());
    }
    known.insert(tzid, zone);
    return zone;
}

struct Zone {
    enum Kind { floating, date, utc, file, system } kind = floating;
    icaltimezone *fileZone = nullptr;
    QTimeZone systemZone;
    bool operator==(const Zone &o) const
    {
        return kind == o.kind && fileZone == o.fileZone && (kind != system || systemZone == o.systemZone);
    }
};

struct Time {
    qint64 wall = 0;
    Zone zone;
};

Zone zoneOf(icalproperty *property, const icaltimetype &t, icalcomponent *calendar)
{
    Zone zone;
    if (t.is_date) {
        zone.kind = Zone::date;
        return zone;
    }
    if (icaltime_is_utc(t)) {
        zone.kind = Zone::utc;
        return zone;
    }
    icalparameter *parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char *tzid = parameter ? icalparameter_get_tzid(parameter) : nullptr;
    if (!tzid || !*tzid)
        return zone;
    // A name the system lists is read with its own tzdata, which agrees with a file that
    // defines the same zone and costs nothing per file (libical expands each file's
    // definition anew, milliseconds each). Other names (Windows names, made-up ones) take
    // the file's definition.
    const QString name = QString::fromUtf8(tzid);
    const QTimeZone system = systemZone(name);
    if (system.isValid() && system.id() == name.toUtf8()) {
        zone.kind = Zone::system;
        zone.systemZone = system;
        return zone;
    }
    if (calendar) {
        if (icaltimezone *own = icalcomponent_get_timezone(calendar, tzid)) {
            zone.kind = Zone::file;
            zone.fileZone = own;
            return zone;
        }
    }
    if (system.isValid()) {
        zone.kind = Zone::system;
        zone.systemZone = system;
    }
    return zone;
}

std::optional<Time> timeOf(icalproperty *property, const icaltimetype &t, icalcomponent *calendar)
{
    if (!property || !usable(t))
        return std::nullopt;
    return Time{wallOf(t), zoneOf(property, t, calendar)};
}

QDateTime instantOf(qint64 wall, const Zone &zone, const QTimeZone &queryZone)
{
    switch (zone.kind) {
    case Zone::utc:
        return QDateTime::fromSecsSinceEpoch(wall, QTimeZone::utc());
    case Zone::system:
        return QDateTime(dateOfWall(wall), timeOfWall(wall), zone.systemZone);
    case Zone::file:
        return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(icalOfWall(wall), zone.fileZone)),
                                             QTimeZone::utc());
    case Zone::date:
        return QDateTime(dateOfWall(wall), QTime(0, 0), queryZone);
    case Zone::floating:
        break;
    }
    return QDateTime(dateOfWall(wall), timeOfWall(wall), queryZone);
}

qint64 wallIn(const QDateTime &instant, const Zone &zone, const QTimeZone &queryZone)
{
    switch (zone.kind) {
    case Zone::utc:
        return instant.toSecsSinceEpoch();
    case Zone::system:
        return wallOf(instant.toTimeZone(zone.systemZone));
    case Zone::file:
        return wallOf(icaltime_from_timet_with_zone(time_t(instant.toSecsSinceEpoch()), 0, zone.fileZone));
    case Zone::date:
    case Zone::floating:
        break;
    }
    return wallOf(instant.toTimeZone(queryZone));
}

std::optional<QString> text(icalcomponent *event, icalproperty_kind kind)
{
    icalproperty *property = icalcomponent_get_first_property(event, kind);
    if (!property)
        return std::nullopt;
    const char *chars = nullptr;
    switch (kind) {
    case ICAL_SUMMARY_PROPERTY:
        chars = icalproperty_get_summary(property);
        break;
    case ICAL_LOCATION_PROPERTY:
        chars = icalproperty_get_location(property);
        break;
    case ICAL_DESCRIPTION_PROPERTY:
        chars = icalproperty_get_description(property);
        break;
    case ICAL_URL_PROPERTY:
        chars = icalproperty_get_url(property);
        break;
    default:
        break;
    }
    return QString::fromUtf8(chars ? chars : "");
}

bool isCancelled(icalcomponent *event)
{
    icalproperty *status = icalcomponent_get_first_property(event, ICAL_STATUS_PROPERTY);
    return status && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED;
}

struct Fields {
    std::optional<QString> summary, location, notes, url;
};

Fields fieldsOf(icalcomponent *event)
{
    return {text(event, ICAL_SUMMARY_PROPERTY), text(event, ICAL_LOCATION_PROPERTY),
            text(event, ICAL_DESCRIPTION_PROPERTY), text(event, ICAL_URL_PROPERTY)};
}

// One VEVENT's start and length.
struct Timing {
    Time start;
    bool allDay = false;
    std::optional<qint64> seconds; // timed length, when the event gives one
    std::optional<qint64> days; // all-day length, when the event gives one
};

std::optional<Timing> timingOf(icalcomponent *event, icalcomponent *calendar)
{
    icalproperty *dtstart = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    const auto start = dtstart ? timeOf(dtstart, icalproperty_get_dtstart(dtstart), calendar) : std::nullopt;
    if (!start)
        return std::nullopt;
    Timing timing;
    timing.start = *start;
    timing.allDay = start->zone.kind == Zone::date;
    const QTimeZone reference = QTimeZone::systemTimeZone();
    if (icalproperty *dtend = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        if (const auto end = timeOf(dtend, icalproperty_get_dtend(dtend), calendar)) {
            if (timing.allDay) {
                timing.days = qMax<qint64>(1, floorDiv(end->wall - start->wall, day));
            } else {
                const qint64 length =
                    instantOf(start->wall, start->zone, reference).secsTo(instantOf(end->wall, end->zone, reference));
                timing.seconds = qMax<qint64>(0, length);
            }
        }
    } else if (icalproperty *duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        const qint64 length = qMax(0, icaldurationtype_as_int(icalproperty_get_duration(duration)));
        if (timing.allDay)
            timing.days = qMax<qint64>(1, length / day);
        else
            timing.seconds = length;
    }
    return timing;
}

template <typename Each>
void forEachValue(const short *values, int size, Each each)
{
    for (int i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        each(values[i]);
}

bool hasValues(const short *values)
{
    return values[0] != ICAL_RECURRENCE_ARRAY_MAX;
}

// Whether `date` passes a rule's day parts. `strict`: as libical checks them in a daily or
// finer rule, values as written (a negative day or an ordinal weekday matches nothing). Otherwise
// generously (negative days from the end, any ordinal weekday, week numbers and set positions
// passed over), to tell only whether a day can ever match. Leap months never match.
bool dayMatches(const icalrecurrencetype &rule, const QDate &date, bool strict)
{
    const auto any = [](const short *values, int size, auto matches) {
        if (!hasValues(values))
            return true;
        bool found = false;
        forEachValue(values, size, [&](short v) { found = found || matches(v); });
        return found;
    };
    const auto fromEnd = [strict](short v, int last) { return !strict && v < 0 ? last + 1 + v : int(v); };
    const int weekday = date.dayOfWeek() % 7 + 1; // libical: 1 is Sunday
    return any(rule.by_month, ICAL_BY_MONTH_SIZE,
               [&](short v) {
                   return !icalrecurrencetype_month_is_leap(v) && icalrecurrencetype_month_month(v) == date.month();
               })
           && any(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE,
                  [&](short v) { return fromEnd(v, date.daysInMonth()) == date.day(); })
           && any(rule.by_year_day, ICAL_BY_YEARDAY_SIZE,
                  [&](short v) { return fromEnd(v, date.daysInYear()) == date.dayOfYear(); })
           && any(rule.by_day, ICAL_BY_DAY_SIZE, [&](short v) {
                  return (!strict || icalrecurrencetype_day_position(v) == 0)
                         && int(icalrecurrencetype_day_day_of_week(v)) == weekday;
              });
}

bool hasDayParts(const icalrecurrencetype &rule)
{
    return hasValues(rule.by_month) || hasValues(rule.by_month_day) || hasValues(rule.by_year_day)
           || hasValues(rule.by_day);
}

// The rule made ready for libical to expand in bounded time, or nothing when it would step for
// ages: a rule whose day parts no day passes (libical would step to its last year, a second
// for a daily rule), or a sub-daily one (SECONDLY, MINUTELY, HOURLY) whose matches may lie
// further apart than it can step to.
std::optional<icalrecurrencetype> expandable(icalrecurrencetype rule, const QDate &start)
{
    if (hasDayParts(rule)) {
        // Daily and finer rules take their day parts as written (libical's contracting check).
        const bool strict = rule.freq == ICAL_DAILY_RECURRENCE || rule.freq == ICAL_HOURLY_RECURRENCE
                            || rule.freq == ICAL_MINUTELY_RECURRENCE || rule.freq == ICAL_SECONDLY_RECURRENCE;
        bool ever = false;
        for (int i = 0; i < gregorianCycleDays && !ever; ++i)
            ever = dayMatches(rule, start.addDays(i), strict);
        if (!ever)
            return std::nullopt;
    }
    qint64 stepsPerDay = 0;
    switch (rule.freq) {
    case ICAL_SECONDLY_RECURRENCE:
        stepsPerDay = day;
        break;
    case ICAL_MINUTELY_RECURRENCE:
        stepsPerDay = 24 * 60;
        break;
    case ICAL_HOURLY_RECURRENCE:
        stepsPerDay = 24;
        break;
    default:
        return rule;
    }
    // Second 60 exists only in a leap second, which libical never reaches: stepping for it
    // would never end.
    if (hasValues(rule.by_second)) {
        short seconds[ICAL_BY_SECOND_SIZE];
        int kept = 0;
        forEachValue(rule.by_second, ICAL_BY_SECOND_SIZE, [&](short v) {
            if (v >= 0 && v < 60)
                seconds[kept++] = v;
        });
        if (kept == 0)
            return std::nullopt;
        std::copy(seconds, seconds + kept, rule.by_second);
        rule.by_second[kept] = ICAL_RECURRENCE_ARRAY_MAX;
    }
    if (hasValues(rule.by_week_no))
        return std::nullopt; // only for yearly rules
    if (!hasDayParts(rule))
        return rule;
    // The longest run of days without a match, over one whole cycle from the start.
    qint64 longestGap = 0;
    qint64 gap = 0;
    bool matched = false;
    for (int i = 0; i < gregorianCycleDays; ++i) {
        if (dayMatches(rule, start.addDays(i), true)) {
            matched = true;
            longestGap = std::max(longestGap, gap);
            gap = 0;
        } else {
            ++gap;
        }
    }
    if (!matched)
        return std::nullopt;
    longestGap = std::max(longestGap, gap);
    const qint64 interval = std::max<qint64>(1, rule.interval);
    if ((longestGap + 1) * stepsPerDay / interval > subDailyStepLimit)
        return std::nullopt;
    return rule;
}

struct Override {
    Fields fields;
    Timing timing;
    bool cancelled = false;
};
}

struct ICalendarFile::Series {
    QString uid;
    bool hasMaster = false;
    Fields fields;
    Timing timing;
    // Repetition
    std::optional<icalrecurrencetype> rule;
    std::optional<qint64> untilWall;
    icalrecur_iterator *iterator = nullptr;
    bool exhausted = true;
    int steps = 0;
    std::vector<qint64> walls; // DTSTART and the rule's instances, ascending
    std::vector<qint64> extra; // RDATE instances, ascending
    QSet<qint64> excluded; // EXDATE and overridden instances, as walls of the series' zone
    std::vector<Override> overrides;
    // Exceptions as written, turned into walls once the master's zone is known.
    std::vector<std::pair<Time, bool>> pendingExclusions; // (time, is an override)
    std::vector<Time> pendingExtras;

    ~Series()
    {
        if (iterator)
            icalrecur_iterator_free(iterator);
    }

    qint64 seconds() const { return timing.allDay ? timing.days.value_or(1) * day : timing.seconds.value_or(0); }

    qint64 toSeriesWall(const Time &t) const
    {
        if (timing.allDay)
            return floorDiv(t.wall, day) * day;
        if (t.zone == timing.start.zone)
            return t.wall;
        const QTimeZone reference = QTimeZone::systemTimeZone();
        return wallIn(instantOf(t.wall, t.zone, reference), timing.start.zone, reference);
    }

    // `spentNs`: what the file has spent on repetitions so far, this call included.
    void ensure(qint64 wallLimit, qint64 &spentNs)
    {
        if (walls.empty()) {
            walls.push_back(timing.start.wall);
            if (rule) {
                icalrecurrencetype unbounded = *rule;
                unbounded.until = icaltime_null_time();
                icaltimetype first = icalOfWall(timing.start.wall);
                first.is_date = timing.allDay ? 1 : 0;
                iterator = icalrecur_iterator_new(unbounded, first);
                exhausted = iterator == nullptr;
            }
        }
        QElapsedTimer timer;
        timer.start();
        while (!exhausted && walls.back() <= wallLimit) {
            if (++steps > stepLimit || spentNs + timer.nsecsElapsed() > expansionBudgetNs) {
                exhausted = true;
                break;
            }
            const icaltimetype next = icalrecur_iterator_next(iterator);
            if (icaltime_is_null_time(next) || !usable(next) || int(walls.size()) >= instanceLimit) {
                exhausted = true;
                break;
            }
            const qint64 wall = wallOf(next);
            if (untilWall && wall > *untilWall) {
                exhausted = true;
                break;
            }
            if (wall > walls.back())
                walls.push_back(wall);
        }
        spentNs += timer.nsecsElapsed();
        if (exhausted && iterator) {
            icalrecur_iterator_free(iterator);
            iterator = nullptr;
        }
    }
};

ICalendarFile::~ICalendarFile()
{
    m_series.clear();
    if (m_root)
        icalcomponent_free(static_cast<icalcomponent *>(m_root));
}

std::unique_ptr<ICalendarFile> ICalendarFile::parse(const QByteArray &bytes, const QString &fallbackUid)
{
    if (!ICalTime::nestingWithin(bytes, ICalTime::nestingLimit))
        return nullptr;
    icalcomponent *root = icalparser_parse_string(bytes.constData());
    if (!root)
        return nullptr;
    std::unique_ptr<ICalendarFile> file(new ICalendarFile);
    file->m_root = root;

    // Every VEVENT with the VCALENDAR that holds its time zones.
    std::vector<std::pair<icalcomponent *, icalcomponent *>> events;
    const auto collect = [&events](icalcomponent *calendar) {
        for (icalcomponent *e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
            events.emplace_back(e, calendar);
    };
    switch (icalcomponent_isa(root)) {
    case ICAL_VCALENDAR_COMPONENT:
        collect(root);
        break;
    case ICAL_VEVENT_COMPONENT:
        events.emplace_back(root, nullptr);
        break;
    case ICAL_XROOT_COMPONENT:
        for (icalcomponent *c = icalcomponent_get_first_component(root, ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(root, ICAL_VCALENDAR_COMPONENT))
            collect(c);
        break;
    default:
        break;
    }

    QHash<QString, Series *> byUid;
    for (const auto &[event, calendar] : events) {
        const auto timing = timingOf(event, calendar);
        if (!timing)
            continue;
        icalproperty *uidProperty = icalcomponent_get_first_property(event, ICAL_UID_PROPERTY);
        QString uid = uidProperty ? QString::fromUtf8(icalproperty_get_uid(uidProperty)).trimmed() : QString();
        if (uid.isEmpty())
            uid = fallbackUid;
        Series *series = byUid.value(uid);
        if (!series) {
            file->m_series.push_back(std::make_unique<Series>());
            series = file->m_series.back().get();
            series->uid = uid;
            byUid.insert(uid, series);
        }
        icalproperty *recurrenceId = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
        if (recurrenceId) {
            const auto original = timeOf(recurrenceId, icalproperty_get_recurrenceid(recurrenceId), calendar);
            if (!original)
                continue;
            series->pendingExclusions.emplace_back(*original, true);
            series->overrides.push_back({fieldsOf(event), *timing, isCancelled(event)});
            continue;
        }
        if (series->hasMaster)
            continue; // a second master of the same UID: the first one stands
        series->hasMaster = true;
        series->fields = fieldsOf(event);
        series->timing = *timing;
        if (isCancelled(event)) {
            series->hasMaster = false;
            series->fields = {};
            series->excluded.insert(timing->start.wall);
            continue;
        }
        icalproperty *rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        if (rrule) {
            const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
            // Nothing repeats when libical could not repeat it in bounded time.
            if (rule.freq != ICAL_NO_RECURRENCE)
                series->rule = expandable(rule, dateOfWall(timing->start.wall));
            if (series->rule && !icaltime_is_null_time(rule.until) && usable(rule.until)) {
                // UNTIL is inclusive; a date covers its whole day.
                const qint64 until = wallOf(rule.until);
                if (rule.until.is_date) {
                    series->untilWall = until + day - 1;
                } else {
                    Zone written;
                    written.kind = icaltime_is_utc(rule.until) ? Zone::utc : Zone::floating;
                    const QTimeZone reference = QTimeZone::systemTimeZone();
                    const QDateTime instant = instantOf(until, written, reference);
                    series->untilWall = timing->allDay
                                            ? floorDiv(wallIn(instant, Zone{}, reference), day) * day + day - 1
                                            : wallIn(instant, timing->start.zone, reference);
                }
            }
        }
        for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            if (const auto t = timeOf(p, icalproperty_get_exdate(p), calendar))
                series->pendingExclusions.emplace_back(*t, false);
        }
        for (icalproperty *p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            const icaltimetype start = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
            if (const auto t = timeOf(p, start, calendar))
                series->pendingExtras.push_back(*t);
        }
    }

    for (const auto &series : file->m_series) {
        for (const auto &[time, isOverride] : series->pendingExclusions)
            series->excluded.insert(series->toSeriesWall(time));
        for (const Time &time : series->pendingExtras)
            series->extra.push_back(series->toSeriesWall(time));
        std::sort(series->extra.begin(), series->extra.end());
        series->extra.erase(std::unique(series->extra.begin(), series->extra.end()), series->extra.end());
        series->pendingExclusions.clear();
        series->pendingExtras.clear();
        // An override without its length takes the series' length.
        for (Override &o : series->overrides) {
            if (!o.timing.seconds && !o.timing.allDay)
                o.timing.seconds = series->timing.seconds;
            if (!o.fields.summary)
                o.fields.summary = series->fields.summary;
        }
    }
    return file;
}

int ICalendarFile::eventCount() const
{
    int count = 0;
    for (const auto &series : m_series)
        count += (series->hasMaster ? 1 : 0)
                 + int(std::count_if(series->overrides.begin(), series->overrides.end(),
                                     [](const Override &o) { return !o.cancelled; }));
    return count;
}

QList<CalendarOccurrence> ICalendarFile::occurrences(const QDateTime &from, const QDateTime &to, const QTimeZone &zone)
{
    QList<CalendarOccurrence> result;
    const auto add = [&](const QString &uid, const Fields &fields, const Timing &timing, qint64 wall) {
        CalendarOccurrence o;
        if (timing.allDay) {
            const QDate first = dateOfWall(wall);
            o.start = QDateTime(first, QTime(0, 0), zone);
            o.end = QDateTime(first.addDays(timing.days.value_or(1)), QTime(0, 0), zone);
        } else {
            o.start = instantOf(wall, timing.start.zone, zone);
            o.end = o.start.addSecs(timing.seconds.value_or(0));
        }
        const bool overlaps = o.start == o.end ? (o.start >= from && o.start < to) : (o.start < to && o.end > from);
        if (!overlaps)
            return;
        o.identifier = uid;
        o.title = fields.summary.value_or(QString());
        o.allDay = timing.allDay;
        o.location = fields.location;
        o.notes = fields.notes;
        o.url = fields.url;
        result.append(o);
    };

    for (const auto &series : m_series) {
        if (series->hasMaster) {
            const Zone &z = series->timing.start.zone;
            const qint64 low = wallIn(from, z, zone) - series->seconds() - 2 * day;
            const qint64 high = wallIn(to, z, zone) + 2 * day;
            series->ensure(high, m_expansionSpentNs);
            for (const auto *list : {&series->walls, &series->extra}) {
                for (auto it = std::lower_bound(list->begin(), list->end(), low); it != list->end() && *it <= high;
                     ++it) {
                    const bool repeated =
                        list == &series->extra && std::binary_search(series->walls.begin(), series->walls.end(), *it);
                    if (!series->excluded.contains(*it) && !repeated)
                        add(series->uid, series->fields, series->timing, *it);
                }
            }
        }
        for (const Override &o : series->overrides) {
            if (!o.cancelled)
                add(series->uid, o.fields, o.timing, o.timing.start.wall);
        }
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const CalendarOccurrence &a, const CalendarOccurrence &b) { return a.start < b.start; });
    return result;
}
