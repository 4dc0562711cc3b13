#pragma once

#include "WorldClockZone.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// The hands and look of a small analog face for a moment in a zone.
struct MiniClockFace {
    // Degrees clockwise from 12; the hour hand moves with the minutes.
    double hourAngle = 0;
    double minuteAngle = 0;
    // 06:00 to 17:59 is day (light face, dark hands); the rest is night.
    bool day = false;

    static MiniClockFace look(const QTimeZone &zone, const QDateTime &at);
};

// One row of the world clocks: an entry at a moment, against the local zone. An id the system
// does not know keeps its city but shows the local zone's time ("Today · same time").
struct WorldClockRow {
    QString timeZoneID;
    QString city;
    QString sub;
    QString time;
    // The entry's zone, or the local one standing in for an unknown id.
    QTimeZone timeZone;
    QDateTime date;
    // The stored id is the local zone's id, as text (an alias of it is not home). Home rows
    // cannot be removed.
    bool home = false;
    bool removable() const { return !home; }
    MiniClockFace face;

    static WorldClockRow make(const WorldClockEntry &entry, const QDateTime &now, const QByteArray &localZoneId,
                              const QTimeZone &localZone, const QLocale &locale);
};
