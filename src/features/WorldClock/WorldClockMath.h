#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// The world clocks' short texts for a zone at a moment. Pure: safe from any thread.
namespace WorldClockMath {
// "same time", "+5h", "-3h 30m", "+0h 45m".
QString offsetLabel(int minutes);
// The calendar date of `at` in `other` minus its date in `local`, in whole days: only the two
// dates count, not the hours or either zone's daylight-saving change.
int dayDifference(const QTimeZone &local, const QTimeZone &other, const QDateTime &at);
// "Yesterday", "Today", "Tomorrow", "+2 days", "-2 days".
QString dayLabel(int days);
// "HH:mm" in `zone`, 24-hour whatever the user's preference, with the locale's digits.
QString timeString(const QTimeZone &zone, const QDateTime &at, const QLocale &locale);
// The zone's offset from GMT at `at`: "GMT+0", "GMT-5", "GMT+5:45", "GMT-0:30".
QString gmtLabel(const QTimeZone &zone, const QDateTime &at);
}
