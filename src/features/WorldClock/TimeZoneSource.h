#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QTimeZone>

// The machine's time: the zone it runs in (the home clock), the zones its tzdata knows, and
// the locale whose digits the clocks use. Reads only; main thread.
class TimeZoneSource {
public:
    virtual ~TimeZoneSource() = default;
    virtual QByteArray localZoneId() const = 0;
    virtual QTimeZone localZone() const = 0;
    // Every zone id the system offers, in its order (empty without tzdata).
    virtual QList<QByteArray> zoneIds() const = 0;
    virtual QLocale locale() const = 0;
};

// The program's: Qt's time zones over /usr/share/zoneinfo (Debian's tzdata).
class SystemTimeZones final : public TimeZoneSource {
public:
    QByteArray localZoneId() const override { return QTimeZone::systemTimeZoneId(); }
    QTimeZone localZone() const override { return QTimeZone::systemTimeZone(); }
    QList<QByteArray> zoneIds() const override { return QTimeZone::availableTimeZoneIds(); }
    QLocale locale() const override { return QLocale::system(); }
};
