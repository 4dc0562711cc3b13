#pragma once

#include "TakesFeatures.h"
#include "WorldClockStore.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class Clock;

// The picker's zones for its query: the store's search results minus the zones already stored,
// in search order. Changes are told row by row (both lists follow the zone list's order), so a
// list scrolled down stays where it was when a zone is added. Roles: zoneId, city, region and
// gmt (the offset now, "" for an id the system cannot read).
class TimeZoneResults : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    TimeZoneResults(const Clock &clock, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_zones.size()); }
    const QList<WorldClockZone> &zones() const { return m_zones; }
    // `zones` in the order of `order` (the full zone list), as is the current list.
    void setZones(const QList<WorldClockZone> &zones, const QList<WorldClockZone> &order);

Q_SIGNALS:
    void countChanged();

private:
    const Clock &m_clock;
    QList<WorldClockZone> m_zones;
};

// What the time-zone picker shows and does over the world-clock store. The card makes one
// each time it opens, so it starts with an empty query. Main thread only.
class TimeZonePicker : public QObject, public TakesFeatures<TimeZonePicker> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(WorldClockStore *store READ store NOTIFY storeChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(TimeZoneResults *results READ results CONSTANT)
    // What shows in place of rows: "" while zones are listed, "No match" when the query finds
    // no zone, "Already in your clocks" when every zone it finds is stored already.
    Q_PROPERTY(QString emptyNote READ emptyNote NOTIFY emptyNoteChanged)

public:
    // QML's: the default time source (FrameTicker's).
    explicit TimeZonePicker(QObject *parent = nullptr);
    TimeZonePicker(WorldClockStore *store, const Clock &clock, QObject *parent = nullptr);

    WorldClockStore *store() const { return m_store; }
    void takeFeatures(FeatureRegistry &features);
    void setStore(WorldClockStore *store);
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    TimeZoneResults *results() const { return m_results; }
    QString emptyNote() const { return m_emptyNote; }

    // Adds the zone; the query stays as it is.
    Q_INVOKABLE void add(const QString &zoneId);
    // Return in the search field: adds the first zone listed, and the picker is done (the card
    // closes); with none listed nothing happens.
    Q_INVOKABLE void addFirst();

    static QList<WorldClockZone> matches(const QList<WorldClockEntry> &entries, const QList<WorldClockZone> &found);

Q_SIGNALS:
    void storeChanged();
    void queryChanged();
    void emptyNoteChanged();
    void done();

private:
    void refresh();

    QPointer<WorldClockStore> m_store;
    QString m_query;
    TimeZoneResults *m_results;
    QString m_emptyNote;
    QMetaObject::Connection m_storeConnection;
};
