#pragma once

#include "FeatureRegistry.h"
#include "WorldClockZone.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Clock;
class TimeZoneSource;
class UserDefaults;

// The user's world clocks, in display order, kept in the preferences under "worldClocks" as a
// data value holding a compact JSON array of {"timeZoneID": …}. Until the first add or remove
// nothing is stored and the list is the default one for the zone the machine runs in. A value
// that does not decode shows the default list; it is logged when loaded and kept aside under
// "worldClocks.unreadable-<yyyyMMdd-HHmmss>" before the first save replaces it.
//
// Also the picker's zone list (every tzdata zone with a "/" outside Etc/, by city) and its
// search. Main thread only.
class WorldClockStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList zoneIds READ zoneIds NOTIFY entriesChanged)

public:
    static const QString key;

    WorldClockStore(UserDefaults &defaults, const TimeZoneSource &zones, const Clock &clock, QObject *parent = nullptr);
    static WorldClockStore *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<WorldClockStore>(engine);
    }

    const QList<WorldClockEntry> &entries() const { return m_entries; }
    QStringList zoneIds() const;
    const TimeZoneSource &timeZones() const { return m_zones; }

    // Appends a zone the system knows and the list lacks, and saves; anything else is ignored.
    Q_INVOKABLE void add(const QString &id);
    // Removes every entry with this id in one change and saves, also when none matched.
    Q_INVOKABLE void remove(const QString &id);

    // Every selectable zone, sorted by city; built on first use, then kept for the run.
    const QList<WorldClockZone> &allZones() const;
    // The zones of allZones whose city, region or id (with "_" read as a space) contains the
    // query, trimmed of spaces and tabs and lower-cased; all of them for an empty query.
    QList<WorldClockZone> search(const QString &query) const;

    // New York, London and Tokyo, with the local zone in front when it is none of them.
    static QList<WorldClockEntry> defaultsFor(const QString &localZoneId);
    // The zones of `ids` with a "/" and outside Etc/, stably sorted by city, ignoring case, in
    // the locale's order.
    static QList<WorldClockZone> selectable(const QList<QByteArray> &ids, const QLocale &locale);
    static QList<WorldClockZone> search(const QList<WorldClockZone> &zones, const QString &query);

    // The stored value's entries, unchanged (duplicates and unknown ids included); nullopt when
    // it is not a JSON array of objects each with a string "timeZoneID" (`why` tells).
    static std::optional<QList<WorldClockEntry>> decode(const QByteArray &bytes, QString *why = nullptr);
    // Compact, with "/" written as "\/" as the format has always had it.
    static QByteArray encode(const QList<WorldClockEntry> &entries);

Q_SIGNALS:
    void entriesChanged();

private:
    void setEntries(QList<WorldClockEntry> entries);
    void save();

    UserDefaults &m_defaults;
    const TimeZoneSource &m_zones;
    const Clock &m_clock;
    QList<WorldClockEntry> m_entries;
    // The value that did not decode, until it is kept aside at the first save.
    std::optional<QByteArray> m_unreadable;
    mutable std::optional<QList<WorldClockZone>> m_allZones;
};
