#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One forecast, as the weather cards show it. Temperatures are whole degrees in the forecast
// service's default unit.
struct Weather {
    Q_GADGET
    QML_VALUE_TYPE(weather)
    Q_PROPERTY(int temp MEMBER temp)
    Q_PROPERTY(QString condition MEMBER condition)
    Q_PROPERTY(int high MEMBER high)
    Q_PROPERTY(int low MEMBER low)
    Q_PROPERTY(int code MEMBER code)
    Q_PROPERTY(QList<int> hourly MEMBER hourly)

public:
    int temp = 0;
    QString condition;
    int high = 0;
    int low = 0;
    int code = 0;
    // Up to 12 hourly temperatures from the first hour at or after the current time.
    QList<int> hourly;
    friend bool operator==(const Weather &, const Weather &) = default;
};

// The readings of the geolocation and forecast services' answers, apart from the network so
// they can be fuzzed.
namespace WeatherAnswers {
constexpr int hourCount = 12;
// Beyond this (or not finite), a number from a service counts as missing.
constexpr double largestValue = 1000;
// A place look-up answers a few hundred bytes, a forecast of two days a few kilobytes.
constexpr qint64 maxPlaceAnswerBytes = 16 * 1024;
constexpr qint64 maxForecastAnswerBytes = 64 * 1024;
// A place name is shown on one line: the longest names of real places fit.
constexpr qsizetype maxPlaceNameLength = 64;

struct Location {
    double latitude = 0;
    double longitude = 0;
    std::optional<QString> city;
};

// A JSON number, or a text that is wholly a decimal number; nothing for anything else and for a
// value that is not finite or beyond ±largestValue.
std::optional<double> number(const QJsonValue &value);
// The rounded temperatures from the first time at or after `currentTime` (all when there is
// none), at most `count`; empty when the lists are missing, differ in length or all lie before.
QList<int> nextHours(const std::optional<QJsonObject> &hourly, const std::optional<QString> &currentTime, int count);
// The text of a WMO weather code; "—" for codes it does not name.
QString describe(int code);
// Halves away from zero.
int rounded(double value);
// A geolocation answer read; nothing when it has no usable place (or, where the service has a
// success flag, says it failed). The city is made one line of at most maxPlaceNameLength.
std::optional<Location> readLocation(const QJsonObject &answer, bool honoursSuccess);
// A forecast answer read; nothing without a "current" object.
std::optional<Weather> readForecast(const QJsonObject &answer);
}
