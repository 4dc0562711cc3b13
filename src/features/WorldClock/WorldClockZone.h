#pragma once

#include <QList>
#include <QString>

// One clock of the user's list: a time-zone id as stored (it may name a zone tzdata no longer
// knows). Entries are equal when their ids are.
struct WorldClockEntry {
    QString timeZoneID;
    bool operator==(const WorldClockEntry &) const = default;
};

// One zone the picker offers, by its tzdata id; city and region are read from the id itself
// (America/Argentina/Buenos_Aires is Buenos Aires in America), never from a localized name, so
// search results, rows and stored ids agree.
struct WorldClockZone {
    QString id;
    bool operator==(const WorldClockZone &other) const { return id == other.id; }

    QString city() const { return cityOf(id); }
    QString region() const { return regionOf(id); }
    // The last non-empty "/"-piece (or the whole id), "_" read as a space.
    static QString cityOf(const QString &id);
    // The first non-empty "/"-piece (or nothing), "_" read as a space.
    static QString regionOf(const QString &id);
};
