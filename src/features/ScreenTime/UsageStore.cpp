/*
 * Turns the screen-time record into JSON bytes and back, trims old days from it and adds time to
 * it, and works out local days in a time zone. Reading is all or nothing in shape but lenient in
 * size: a wrong type rejects the whole record, while a figure out of range is pulled to the
 * nearest bound. Day keys tie the two halves together, since trimming relies on their text sorting
 * by date, which the zero-padded form made here provides.
 */
#include "UsageStore.h"

#include "JsonCoding.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {
// Encoding and decoding share these member names; changing one makes records already written
// unreadable, as decode requires all three.
const QString secondsKey = QStringLiteral("seconds");
const QString switchesKey = QStringLiteral("switches");
const QString namesKey = QStringLiteral("names");

// A whole number within 0 and UsageStore::mostSwitches; one past what 64 bits hold is brought
// within them too.
std::optional<qint64> boundedCount(const QJsonValue &value)
{
    // Examples: -3 becomes 0 and 2000000 becomes 1000000.
    if (const auto whole = JsonCoding::decodeInt(value))
        return std::clamp<qint64>(*whole, 0, UsageStore::mostSwitches);
    const auto number = JsonCoding::decodeDouble(value);
    // NaN and fractions such as 2.5 are refused, but infinities pass on to be bounded by their
    // sign.
    if (!number || std::isnan(*number) || (std::isfinite(*number) && *number != std::trunc(*number)))
        return std::nullopt;
    // Only the sign matters for what gets here: 1e30 gives 1000000 and -1e30 gives 0.
    return *number > 0 ? UsageStore::mostSwitches : 0;
}

// Copies the entries from the cut-off on. lowerBound finds the first key not below it, so the
// cut-off day itself stays, and the cut-off need not be present in the map.
template <class Map>
Map keptFrom(const Map &map, const QString &cutOffKey)
{
    Map kept;
    for (auto it = map.lowerBound(cutOffKey); it != map.end(); ++it)
        kept.insert(it.key(), it.value());
    return kept;
}
}

QByteArray UsageStore::encode(const UsageStore &store)
{
    QJsonObject seconds;
    for (auto day = store.seconds.begin(); day != store.seconds.end(); ++day) {
        QJsonObject apps;
        for (auto app = day->begin(); app != day->end(); ++app)
            apps.insert(app.key(), app.value());
        seconds.insert(day.key(), apps);
    }
    QJsonObject switches;
    for (auto day = store.switches.begin(); day != store.switches.end(); ++day)
        switches.insert(day.key(), JsonCoding::encode(day.value()));
    QJsonObject names;
    for (auto name = store.names.begin(); name != store.names.end(); ++name)
        names.insert(name.key(), name.value());
    return JsonCoding::toBytes(QJsonObject{{secondsKey, seconds}, {switchesKey, switches}, {namesKey, names}});
}

std::optional<UsageStore> UsageStore::decode(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue seconds = object.value(secondsKey);
    const QJsonValue switches = object.value(switchesKey);
    const QJsonValue names = object.value(namesKey);
    // A missing member reads as undefined, which is no object, so it is refused here as well.
    if (!seconds.isObject() || !switches.isObject() || !names.isObject())
        return std::nullopt;
    UsageStore store;
    const QJsonObject days = seconds.toObject();
    for (auto day = days.begin(); day != days.end(); ++day) {
        if (!day->isObject())
            return std::nullopt;
        // Indexing creates the day even when it lists no applications, so an empty day survives a
        // round trip.
        QMap<QString, double> &apps = store.seconds[day.key()];
        const QJsonObject entries = day->toObject();
        for (auto app = entries.begin(); app != entries.end(); ++app) {
            const auto value = JsonCoding::decodeDouble(*app);
            if (!value)
                return std::nullopt;
            // The upper bound is 25 * 3600 = 90000, so 100000 becomes 90000. Negative numbers and
            // NaN fail the comparison and become 0.
            apps.insert(app.key(), *value > 0 ? std::min(*value, longestDay) : 0.0);
        }
    }
    const QJsonObject counts = switches.toObject();
    for (auto day = counts.begin(); day != counts.end(); ++day) {
        const auto count = boundedCount(*day);
        if (!count)
            return std::nullopt;
        store.switches.insert(day.key(), *count);
    }
    const QJsonObject labels = names.toObject();
    for (auto name = labels.begin(); name != labels.end(); ++name) {
        if (!name->isString())
            return std::nullopt;
        store.names.insert(name.key(), name->toString());
    }
    return store;
}

bool UsageStore::keepDaysFrom(const QString &cutOffKey)
{
    const qsizetype before = seconds.size() + switches.size();
    seconds = keptFrom(seconds, cutOffKey);
    switches = keptFrom(switches, cutOffKey);
    // Gathered after the trimming, so that an application seen only on dropped days loses its name
    // too.
    QSet<QString> used;
    for (const auto &apps : std::as_const(seconds)) {
        for (auto app = apps.begin(); app != apps.end(); ++app)
            used.insert(app.key());
    }
    names.removeIf([&used](const auto &entry) { return !used.contains(entry.key()); });
    // Trimming can only remove entries, so an equal total means no day went. A day held in both
    // maps counts twice, which does not affect the comparison.
    return seconds.size() + switches.size() != before;
}

void UsageStore::credit(const QString &day, const QString &bundleID, double amount)
{
    // Missing day and application entries are created at 0 before the amount is added.
    seconds[day][bundleID] += amount;
}

QString UsageDays::key(const QDateTime &moment, const QTimeZone &zone)
{
    // The zone is applied before the date is taken, as one moment can fall on different dates in
    // different zones. Padding then turns month 3 into "03"; unpadded, "10" would sort before "9".
    const QDate date = moment.toTimeZone(zone).date();
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QDateTime UsageDays::nextDayStart(const QDateTime &moment, const QTimeZone &zone)
{
    // Steps by calendar date, not by 86400 seconds: on a 25-hour day, midnight plus 86400 seconds
    // is still 23:00 of the same day.
    return moment.toTimeZone(zone).date().addDays(1).startOfDay(zone);
}

double UsageDays::length(const QDateTime &moment, const QTimeZone &zone)
{
    const QDate date = moment.toTimeZone(zone).date();
    // Measures between two real day starts, giving 82800 for a 23-hour day and 90000 for a 25-hour
    // one.
    return double(date.startOfDay(zone).secsTo(date.addDays(1).startOfDay(zone)));
}
