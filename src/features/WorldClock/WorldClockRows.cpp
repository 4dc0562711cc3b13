/*
 * Keeps a keyed list of display rows in step with a store and a time. A new store, a new time and
 * the store's change signal all end in rebuild(), which makes the rows afresh and compares them
 * with the previous list to find an added zone. Removal goes the other way: it asks the store,
 * whose signal brings the change back here.
 */
#include "WorldClockRows.h"

#include "TimeZoneSource.h"

WorldClockRows::WorldClockRows(QObject *parent)
    : QObject(parent),
      m_rows(new KeyedList<WorldClockRow>(
          [](const WorldClockRow &row) { return row.timeZoneID; },
          {
              {"zoneId", [](const WorldClockRow &row) { return QVariant(row.timeZoneID); }},
              {"city", [](const WorldClockRow &row) { return QVariant(row.city); }},
              {"sub", [](const WorldClockRow &row) { return QVariant(row.sub); }},
              {"time", [](const WorldClockRow &row) { return QVariant(row.time); }},
              {"removable", [](const WorldClockRow &row) { return QVariant(row.removable()); }},
              {"hourAngle", [](const WorldClockRow &row) { return QVariant(row.face.hourAngle); }},
              {"minuteAngle", [](const WorldClockRow &row) { return QVariant(row.face.minuteAngle); }},
              {"day", [](const WorldClockRow &row) { return QVariant(row.face.day); }},
          },
          this))
{}

void WorldClockRows::setStore(WorldClockStore *store)
{
    if (store == m_store)
        return;
    // Otherwise a store that was swapped out would go on triggering rebuilds.
    disconnect(m_storeConnection);
    m_store = store;
    // Zones of the new store count as first shown, so the rebuild below emits no rowAdded for
    // them.
    m_listed = false;
    if (store)
        m_storeConnection = connect(store, &WorldClockStore::entriesChanged, this, &WorldClockRows::rebuild);
    rebuild();
    Q_EMIT storeChanged();
}

void WorldClockRows::setTime(double time)
{
    if (time == m_time)
        return;
    m_time = time;
    rebuild();
    Q_EMIT timeChanged();
}

void WorldClockRows::remove(const QString &zoneId)
{
    const auto row = m_rows->find(zoneId);
    if (m_store && row && row->removable())
        m_store->remove(zoneId);
}

QDateTime WorldClockRows::moment(double time)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    // Rounds to the nearest millisecond: 1.2346 seconds become 1235 ms.
    return reference.addMSecs(qint64(std::llround(time * 1000)));
}

void WorldClockRows::rebuild()
{
    QList<WorldClockRow> rows;
    // The time starts at 0, so the list stays empty until a positive time is set.
    if (m_store && m_time > 0) {
        const TimeZoneSource &zones = m_store->timeZones();
        const QByteArray localId = zones.localZoneId();
        const QTimeZone local = zones.localZone();
        const QLocale locale = zones.locale();
        const QDateTime now = moment(m_time);
        for (const WorldClockEntry &entry : m_store->entries())
            rows.append(WorldClockRow::make(entry, now, localId, local, locale));
    }
    QString added;
    if (m_listed) {
        // Must run before setItems(), while m_rows still holds the previous list. Going from the
        // end finds the last new zone first.
        for (qsizetype i = rows.size() - 1; i >= 0 && added.isEmpty(); --i) {
            if (m_rows->indexOf(rows.at(i).timeZoneID) < 0)
                added = rows.at(i).timeZoneID;
        }
    }
    // An empty store counts as listed too, so the first zone added to it is announced.
    m_listed = m_store && m_time > 0;
    m_rows->setItems(std::move(rows));
    // The index is looked up in the new list, as a zone stored twice shows once and positions in
    // the built rows can differ.
    if (!added.isEmpty())
        Q_EMIT rowAdded(m_rows->indexOf(added));
}

void WorldClockRows::takeFeatures(FeatureRegistry &features)
{
    setStore(features.get<WorldClockStore>());
}
