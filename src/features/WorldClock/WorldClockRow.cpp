/*
 * Turns a stored zone id and a moment into the finished texts and hand angles of a world-clock
 * row. make() settles the row's zone first, because the day label, the offset, the time text and
 * the face are all computed from it.
 */
#include "WorldClockRow.h"

#include "WorldClockMath.h"

#include <QCoreApplication>

MiniClockFace MiniClockFace::look(const QTimeZone &zone, const QDateTime &at)
{
    const QTime time = at.toTimeZone(zone).time();
    MiniClockFace face;
    // At 15:30 the hour hand stands at 3 * 30 + 30 * 0.5 = 105 degrees and the minute hand at 180.
    face.hourAngle = (time.hour() % 12) * 30 + time.minute() * 0.5;
    face.minuteAngle = time.minute() * 6;
    face.day = time.hour() >= 6 && time.hour() <= 17;
    return face;
}

WorldClockRow WorldClockRow::make(const WorldClockEntry &entry, const QDateTime &now, const QByteArray &localZoneId,
                                  const QTimeZone &localZone, const QLocale &locale)
{
    WorldClockRow row;
    row.timeZoneID = entry.timeZoneID;
    const QTimeZone own(entry.timeZoneID.toUtf8());
    row.timeZone = own.isValid() ? own : localZone;
    row.date = now;
    row.home = entry.timeZoneID == QString::fromUtf8(localZoneId);
    row.city = WorldClockZone::cityOf(entry.timeZoneID);
    const int days = WorldClockMath::dayDifference(localZone, row.timeZone, now);
    if (row.home) {
        row.sub = QCoreApplication::translate("WorldClockRow", "Home · %1").arg(WorldClockMath::dayLabel(days));
    } else {
        // Both offsets are taken at the row's moment, so daylight saving counts as it stands then;
        // a lead of 19800 seconds is passed on as 330 minutes.
        const int seconds = row.timeZone.offsetFromUtc(now) - localZone.offsetFromUtc(now);
        row.sub = QCoreApplication::translate("WorldClockRow", "%1 · %2")
                      .arg(WorldClockMath::dayLabel(days), WorldClockMath::offsetLabel(seconds / 60));
    }
    row.time = WorldClockMath::timeString(row.timeZone, now, locale);
    row.face = MiniClockFace::look(row.timeZone, now);
    return row;
}
