/*
 * Holds the user's list of clocks and writes it to the preferences as JSON, and also builds and
 * searches the list of zones to pick from. The constructor decodes the stored value or falls back
 * to defaults, without writing anything. add() and remove() change a copy, hand it to
 * setEntries(), which signals, and then save(). Listeners therefore see the new list before it is
 * written.
 */
#include "WorldClockStore.h"

#include "Clock.h"
#include "Log.h"
#include "TimeZoneSource.h"
#include "UserDefaults.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <algorithm>
#include <numeric>

const QString WorldClockStore::key = QStringLiteral("worldClocks");

namespace {
const QLatin1String idMember("timeZoneID");

// Spaces and tabs only: a query that begins with a line break matches nothing.
QString trimmed(const QString &text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}
}

WorldClockStore::WorldClockStore(UserDefaults &defaults, const TimeZoneSource &zones, const Clock &clock,
                                 QObject *parent)
    : QObject(parent), m_defaults(defaults), m_zones(zones), m_clock(clock)
{
    // Stays without a value both when nothing is stored and when decoding fails; only the second
    // case keeps the bytes for save().
    std::optional<QList<WorldClockEntry>> stored;
    if (const auto bytes = m_defaults.dataValue(key)) {
        QString why;
        stored = decode(*bytes, &why);
        if (!stored) {
            m_unreadable = *bytes;
            Log::write(QStringLiteral("%1 in %2 is unreadable (%3); showing the default clocks")
                           .arg(key, m_defaults.filePath(), why));
        }
    }
    // A stored empty array is still a value, so a user who removed every clock gets an empty list
    // back, not the defaults.
    m_entries = stored ? *stored : defaultsFor(QString::fromUtf8(m_zones.localZoneId()));
}

QStringList WorldClockStore::zoneIds() const
{
    QStringList ids;
    for (const WorldClockEntry &entry : m_entries)
        ids.append(entry.timeZoneID);
    return ids;
}

void WorldClockStore::add(const QString &id)
{
    if (id.isEmpty() || !QTimeZone(id.toUtf8()).isValid())
        return;
    // Ids are compared as exact text, so an alias of a listed zone can be added beside it.
    if (std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const WorldClockEntry &e) { return e.timeZoneID == id; }))
        return;
    QList<WorldClockEntry> next = m_entries;
    next.append({id});
    setEntries(std::move(next));
    save();
}

void WorldClockStore::remove(const QString &id)
{
    QList<WorldClockEntry> next = m_entries;
    next.removeIf([&](const WorldClockEntry &e) { return e.timeZoneID == id; });
    // The sizes differ exactly when something was removed, so an unmatched id emits no signal. The
    // save still runs and writes the list as it stands, defaults included.
    if (next.size() != m_entries.size())
        setEntries(std::move(next));
    save();
}

void WorldClockStore::setEntries(QList<WorldClockEntry> entries)
{
    m_entries = std::move(entries);
    Q_EMIT entriesChanged();
}

void WorldClockStore::save()
{
    // The old bytes have to be set aside before setData() replaces the value under the same key.
    // Resetting them makes this happen once, at the first save.
    if (m_unreadable) {
        m_defaults.setAside(key, *m_unreadable, m_clock.now());
        m_unreadable.reset();
    }
    m_defaults.setData(key, encode(m_entries));
}

const QList<WorldClockZone> &WorldClockStore::allZones() const
{
    // Built once, so the order is that of the locale at the first call, and the returned reference
    // stays good as long as the store lives.
    if (!m_allZones)
        m_allZones = selectable(m_zones.zoneIds(), m_zones.locale());
    return *m_allZones;
}

QList<WorldClockZone> WorldClockStore::search(const QString &query) const
{
    return search(allZones(), query);
}

QList<WorldClockEntry> WorldClockStore::defaultsFor(const QString &localZoneId)
{
    QStringList ids = {QStringLiteral("America/New_York"), QStringLiteral("Europe/London"),
                       QStringLiteral("Asia/Tokyo")};
    // Europe/Paris gives Paris, New York, London, Tokyo; Asia/Tokyo is already among the three and
    // leaves their order alone.
    if (!localZoneId.isEmpty() && !ids.contains(localZoneId))
        ids.prepend(localZoneId);
    QList<WorldClockEntry> entries;
    for (const QString &id : ids)
        entries.append({id});
    return entries;
}

QList<WorldClockZone> WorldClockStore::selectable(const QList<QByteArray> &ids, const QLocale &locale)
{
    QList<WorldClockZone> zones;
    zones.reserve(ids.size());
    for (const QByteArray &id : ids) {
        // UTC drops out for lack of a slash, Etc/UTC by its prefix.
        if (id.contains('/') && !id.startsWith("Etc/"))
            zones.append({QString::fromUtf8(id)});
    }
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<QString> cities;
    cities.reserve(zones.size());
    // City names are worked out once per zone here, as the sort would otherwise split the ids
    // again at each comparison.
    for (const WorldClockZone &zone : zones)
        cities.append(zone.city());
    // Sorts positions rather than zones, so that cities and zones keep matching indexes. Zones
    // whose cities compare equal stay in the order of the given ids.
    QList<qsizetype> order(zones.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return collator.compare(cities.at(a), cities.at(b)) < 0; });
    QList<WorldClockZone> sorted;
    sorted.reserve(zones.size());
    for (qsizetype i : order)
        sorted.append(zones.at(i));
    return sorted;
}

QList<WorldClockZone> WorldClockStore::search(const QList<WorldClockZone> &zones, const QString &query)
{
    const QString q = trimmed(query).toLower();
    if (q.isEmpty())
        return zones;
    QList<WorldClockZone> hits;
    for (const WorldClockZone &zone : zones) {
        // The id is searched as well so that a query spanning its parts can match: "america/new y"
        // is found in neither city nor region, but in "america/new york".
        if (zone.city().toLower().contains(q) || zone.region().toLower().contains(q)
            || zone.id.toLower().replace(u'_', u' ').contains(q))
            hits.append(zone);
    }
    return hits;
}

std::optional<QList<WorldClockEntry>> WorldClockStore::decode(const QByteArray &bytes, QString *why)
{
    const auto fail = [why](const QString &reason) -> std::optional<QList<WorldClockEntry>> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return fail(QStringLiteral("not JSON at byte %1").arg(error.offset));
    if (!document.isArray())
        return fail(QStringLiteral("wrong type"));
    QList<WorldClockEntry> entries;
    const QJsonArray array = document.array();
    entries.reserve(array.size());
    for (const QJsonValue &value : array) {
        // toObject() gives an empty object for any other kind of value, so the lookup is harmless
        // before the check below. One bad entry fails the whole value instead of yielding a
        // shortened list, which a later save would write back.
        const QJsonValue id = value.toObject().value(idMember);
        if (!value.isObject() || !id.isString())
            return fail(QStringLiteral("an entry without a string \"timeZoneID\""));
        entries.append({id.toString()});
    }
    return entries;
}

QByteArray WorldClockStore::encode(const QList<WorldClockEntry> &entries)
{
    QJsonArray array;
    // An empty list is written as [], which decode() reads back as an empty list. One entry for
    // Asia/Tokyo becomes [{"timeZoneID":"Asia\/Tokyo"}].
    for (const WorldClockEntry &entry : entries)
        array.append(QJsonObject{{idMember, entry.timeZoneID}});
    // "/" appears in JSON only inside strings, so every one of them is escaped here.
    return QJsonDocument(array).toJson(QJsonDocument::Compact).replace("/", "\\/");
}
