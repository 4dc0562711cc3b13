/*
 * Runs the search for a zone to add and keeps its list model in step with the store. A new store,
 * a new query or the store's entriesChanged all lead to refresh, which searches, drops the stored
 * zones and gives the rest to the model. The model then changes by the smallest runs of rows it
 * can, using the full zone list as the common order. Adding goes to the store, and the list
 * follows from its signal.
 */
#include "TimeZonePicker.h"

#include "Clock.h"
#include "WorldClockMath.h"
#include "design/FrameTicker.h"

#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace {
// The roles start above Qt::UserRole to stay clear of Qt's own; data and roleNames must both cover
// a new one.
enum Role { ZoneIdRole = Qt::UserRole + 1, CityRole, RegionRole, GmtRole };
}

// The clock is held by reference, so it must outlive the model.
TimeZoneResults::TimeZoneResults(const Clock &clock, QObject *parent) : QAbstractListModel(parent), m_clock(clock) {}

int TimeZoneResults::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_zones.size());
}

QVariant TimeZoneResults::data(const QModelIndex &index, int role) const
{
    // Turns away indexes that are invalid, out of range or another model's before at() is used,
    // which needs a row in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const WorldClockZone &zone = m_zones.at(index.row());
    switch (role) {
    case ZoneIdRole:
        return zone.id;
    case CityRole:
        return zone.city();
    case RegionRole:
        return zone.region();
    case GmtRole: {
        // Read as the row is drawn: only the rows in view pay for opening their zone.
        const QTimeZone timeZone(zone.id.toUtf8());
        return timeZone.isValid() ? WorldClockMath::gmtLabel(timeZone, m_clock.now()) : QString();
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> TimeZoneResults::roleNames() const
{
    return {{ZoneIdRole, "zoneId"}, {CityRole, "city"}, {RegionRole, "region"}, {GmtRole, "gmt"}};
}

// Merges the new list into the current one by rank, the position in `order`. With order A B C D,
// going from A C to A B C D keeps A, inserts B before C, keeps C and appends D. Both lists must be
// sorted by that order, or rows are removed and inserted needlessly.
void TimeZoneResults::setZones(const QList<WorldClockZone> &zones, const QList<WorldClockZone> &order)
{
    QHash<QString, qsizetype> place;
    place.reserve(order.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        place.insert(order.at(i).id, i);
    // An id absent from `order` ranks -1, before all others. With an empty order and no new zones,
    // every old row ranks below the limit 0 and goes in one removal.
    const auto rank = [&](const WorldClockZone &zone) { return place.value(zone.id, -1); };
    const int before = count();

    // Both lists keep the zone list's order: one walk removes and inserts runs of rows.
    qsizetype row = 0;
    qsizetype next = 0;
    while (row < m_zones.size() || next < zones.size()) {
        if (row < m_zones.size() && next < zones.size() && m_zones.at(row).id == zones.at(next).id) {
            ++row;
            ++next;
            continue;
        }
        // The current row comes earlier in the order than the next wanted zone, or no zones are
        // wanted any more, so it has to go.
        if (next >= zones.size() || (row < m_zones.size() && rank(m_zones.at(row)) < rank(zones.at(next)))) {
            qsizetype end = row + 1;
            const qsizetype limit = next < zones.size() ? rank(zones.at(next)) : order.size();
            while (end < m_zones.size() && rank(m_zones.at(end)) < limit)
                ++end;
            // Qt takes the last row inclusively, hence end - 1. `row` stays put afterwards, since
            // the rows behind slide into its place.
            beginRemoveRows({}, int(row), int(end - 1));
            m_zones.remove(row, end - row);
            endRemoveRows();
            continue;
        }
        qsizetype end = next + 1;
        const qsizetype limit = row < m_zones.size() ? rank(m_zones.at(row)) : order.size();
        while (end < zones.size() && rank(zones.at(end)) < limit)
            ++end;
        beginInsertRows({}, int(row), int(row + end - next - 1));
        for (qsizetype i = next; i < end; ++i)
            m_zones.insert(row + (i - next), zones.at(i));
        endInsertRows();
        // Steps past the run just inserted, so the old row that stopped it is compared next.
        row += end - next;
        next = end;
    }
    // Swapping one zone for another keeps the size, so then only the row signals are sent.
    if (count() != before)
        Q_EMIT countChanged();
}

TimeZonePicker::TimeZonePicker(QObject *parent) : TimeZonePicker(nullptr, FrameTicker::defaultClock(), parent) {}

TimeZonePicker::TimeZonePicker(WorldClockStore *store, const Clock &clock, QObject *parent)
    : QObject(parent), m_results(new TimeZoneResults(clock, this))
{
    setStore(store);
}

void TimeZonePicker::setStore(WorldClockStore *store)
{
    if (store == m_store)
        return;
    // Without this the former store would go on triggering refresh.
    disconnect(m_storeConnection);
    m_store = store;
    if (store)
        m_storeConnection = connect(store, &WorldClockStore::entriesChanged, this, &TimeZonePicker::refresh);
    // Refreshes before the signal, so that handlers of storeChanged already see the new store's
    // rows; setQuery keeps the same order.
    refresh();
    Q_EMIT storeChanged();
}

void TimeZonePicker::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    refresh();
    Q_EMIT queryChanged();
}

void TimeZonePicker::add(const QString &zoneId)
{
    if (m_store)
        m_store->add(zoneId);
}

void TimeZonePicker::addFirst()
{
    if (!m_store || m_results->count() == 0)
        return;
    // A copy, not a reference: add can bring on refresh through entriesChanged and remove this
    // very row.
    const QString id = m_results->zones().first().id;
    m_store->add(id);
    // A zone the system cannot read is listed but never stored: the card stays.
    const QList<WorldClockEntry> &entries = m_store->entries();
    if (std::any_of(entries.cbegin(), entries.cend(), [&](const WorldClockEntry &e) { return e.timeZoneID == id; }))
        Q_EMIT done();
}

QList<WorldClockZone> TimeZonePicker::matches(const QList<WorldClockEntry> &entries, const QList<WorldClockZone> &found)
{
    // A set makes each lookup cheap; walking `found` keeps its order, which setZones relies on.
    QSet<QString> stored;
    for (const WorldClockEntry &entry : entries)
        stored.insert(entry.timeZoneID);
    QList<WorldClockZone> kept;
    for (const WorldClockZone &zone : found) {
        if (!stored.contains(zone.id))
            kept.append(zone);
    }
    return kept;
}

void TimeZonePicker::refresh()
{
    QList<WorldClockZone> found;
    if (m_store) {
        // The unfiltered result is kept for the note: if a query finds one zone and it is stored,
        // `found` has one item while the model has none.
        found = m_store->search(m_query);
        m_results->setZones(matches(m_store->entries(), found), m_store->allZones());
    } else {
        m_results->setZones({}, {});
    }
    // A city the list holds is found but not offered again: say so, not "No match".
    const QString note = m_results->count() > 0 ? QString()
                         : found.isEmpty()      ? tr("No match")
                                                : tr("Already in your clocks");
    if (note != m_emptyNote) {
        m_emptyNote = note;
        Q_EMIT emptyNoteChanged();
    }
}

void TimeZonePicker::takeFeatures(FeatureRegistry &features)
{
    setStore(features.get<WorldClockStore>());
}
