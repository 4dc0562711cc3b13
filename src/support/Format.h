#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

namespace Format {
// Seconds as "m:ss" below an hour, else "h:mm:ss". Not finite or negative: "0:00". Values
// beyond the 64-bit range of whole seconds are clamped to it.
QString asPlaybackTime(double seconds);

// "now" within 60 s either side of `now`; otherwise the locale's short relative text for the
// largest calendar unit that differs ("5 min. ago", "in 2 days", "3 wk. ago").
QString relativeDescription(const QDateTime &date, const QDateTime &now, const QLocale &locale = QLocale());
// Against Clock::system(), in the user's language.
QString relativeDescription(const QDateTime &date);

// `at` in `zone`, with exactly the fields of an ICU skeleton ("EEEEMMMd", "yMMMM", "jmm") in the
// locale's own order and words: "Wednesday, Dec 16" / "Mittwoch, 16. Dez.". An invalid zone is UTC.
QString withSkeleton(const QDateTime &at, const QString &skeleton, const QTimeZone &zone,
                     const QLocale &locale = QLocale());
// The time of day of `at` in `zone` in the locale's short time style: "9:30 AM", "09:30".
QString shortTime(const QDateTime &at, const QTimeZone &zone, const QLocale &locale = QLocale());
}

// Bytes from hexadecimal text: keeps only hex digits (ASCII and full-width), reads them in
// pairs of ASCII digits and ignores an odd last one. nullopt with fewer than two digits or
// when a pair holds a full-width digit.
std::optional<QByteArray> hexData(const QString &text);
