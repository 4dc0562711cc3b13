#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QTimeZone>
#include <optional>

// What usage.json holds: per local day ("yyyy-MM-dd"), each application's frontmost seconds and
// the day's application switches; and each application's display name as last seen.
struct UsageStore {
    QMap<QString, QMap<QString, double>> seconds;
    QMap<QString, qint64> switches;
    QMap<QString, QString> names;

    bool operator==(const UsageStore &) const = default;

    // One compact JSON object {"seconds", "switches", "names"}.
    static QByteArray encode(const UsageStore &store);
    // Nothing unless the bytes are a JSON object with all three members, each of the right shape
    // (seconds numbers, switches whole numbers, names texts); other members are ignored. A
    // figure out of bounds is brought within them: seconds within 0 to `longestDay`, switches
    // within 0 to `mostSwitches`.
    static constexpr double longestDay = 25 * 3600; // a day the clocks go back on
    static constexpr qint64 mostSwitches = 1000000;
    static std::optional<UsageStore> decode(const QByteArray &bytes);

    // Keeps the days from `cutOffKey` on (text order is date order); names of applications no
    // kept day mentions go. True when a day went (names alone do not count).
    bool keepDaysFrom(const QString &cutOffKey);
    // Adds `seconds` to an application's entry of a day.
    void credit(const QString &day, const QString &bundleID, double seconds);
};

// Local days in a given zone.
namespace UsageDays {
// "yyyy-MM-dd" of the moment's local date, ASCII digits whatever the locale.
QString key(const QDateTime &moment, const QTimeZone &zone);
// The first moment of the local day after the moment's (a day whose midnight does not exist
// starts at its first moment).
QDateTime nextDayStart(const QDateTime &moment, const QTimeZone &zone);
// Seconds in the moment's local day: 86400, or an hour less or more when the clocks change.
double length(const QDateTime &moment, const QTimeZone &zone);
}
