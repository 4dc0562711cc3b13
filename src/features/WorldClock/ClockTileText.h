#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

// The dashboard's clock and world-clocks tiles, decided apart from their views
// (worldclocks/ClockTile.qml, WorldClocksTile.qml), which call these through the QML singleton
// ClockTileText with their timeline's time.
namespace ClockTileText {
// "HH:mm" whatever the locale's 12/24-hour habit, and "EEE d MMM" in its words.
QString clockTime(const QDateTime &at, const QTimeZone &zone, const QLocale &locale = QLocale());
QString clockDate(const QDateTime &at, const QTimeZone &zone, const QLocale &locale = QLocale());
// The place of a zone id ("Buenos Aires", "UTC") and its "HH:mm" at `at`, in `fallback` when the
// id names no zone.
QString placeName(const QString &zoneId);
QString worldTime(const QString &zoneId, const QDateTime &at, const QTimeZone &fallback,
                  const QLocale &locale = QLocale());
}

// `time` is a timeline's (seconds since 2001-01-01 UTC); times are shown in the system's zone.
class ClockTileTextQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ClockTileText)
    QML_SINGLETON
public:
    explicit ClockTileTextQml(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QString clockTime(double time) const;
    Q_INVOKABLE QString clockDate(double time) const;
    Q_INVOKABLE QString placeName(const QString &zoneId) const;
    Q_INVOKABLE QString worldTime(const QString &zoneId, double time) const;
};
