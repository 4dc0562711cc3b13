/*
 * Reads the JSON answers of the geolocation and forecast services into plain values, without
 * touching the network or keeping state. Single numbers pass through one strict reader that treats
 * odd or huge values as missing, and the callers then choose between a fallback and giving up. A
 * location needs both coordinates and a forecast needs its current object, while highs, lows and
 * hourly values may be absent without losing the rest.
 */
#include "WeatherAnswers.h"

#include "OutsideText.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QStringList>

#include <charconv>
#include <cmath>

namespace {
// All or nothing: a single null or text item discards the whole list. Skipping it instead would
// shift the later values, and nextHours pairs temperatures with times by position.
std::optional<QList<double>> numbers(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<double> list;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isDouble())
            return std::nullopt;
        const auto n = WeatherAnswers::number(item);
        if (!n)
            return std::nullopt;
        list.append(*n);
    }
    return list;
}
}

std::optional<WeatherAnswers::Location> WeatherAnswers::readLocation(const QJsonObject &answer, bool honoursSuccess)
{
    const QJsonValue success = answer.value(QLatin1String("success"));
    // Only an explicit false rejects the answer; a missing flag, or one that is not a boolean,
    // lets the coordinates decide.
    if (honoursSuccess && success.isBool() && !success.toBool())
        return std::nullopt;
    const auto latitude = number(answer.value(QLatin1String("latitude")));
    const auto longitude = number(answer.value(QLatin1String("longitude")));
    if (!latitude || !longitude)
        return std::nullopt;
    // The city is optional: without it the coordinates still serve for a forecast.
    const QJsonValue city = answer.value(QLatin1String("city"));
    return Location{*latitude, *longitude,
                    city.isString() ? std::optional(OutsideText::line(city.toString(), maxPlaceNameLength))
                                    : std::nullopt};
}

std::optional<Weather> WeatherAnswers::readForecast(const QJsonObject &answer)
{
    const QJsonValue current = answer.value(QLatin1String("current"));
    if (!current.isObject())
        return std::nullopt;
    const QJsonObject now = current.toObject();
    const double temperature = number(now.value(QLatin1String("temperature_2m"))).value_or(0);
    // A missing temperature or code reads as 0, so an empty current object still yields a reading,
    // 0 degrees and clear. The conversion to int is in range because number() admits nothing
    // beyond ±1000.
    const int code = int(std::trunc(number(now.value(QLatin1String("weather_code"))).value_or(0)));

    const QJsonValue daily = answer.value(QLatin1String("daily"));
    std::optional<QList<double>> maxima, minima;
    if (daily.isObject()) {
        maxima = numbers(daily.toObject().value(QLatin1String("temperature_2m_max")));
        minima = numbers(daily.toObject().value(QLatin1String("temperature_2m_min")));
    }
    const QJsonValue hourly = answer.value(QLatin1String("hourly"));
    const QJsonValue time = now.value(QLatin1String("time"));

    Weather weather;
    weather.temp = rounded(temperature);
    // The first daily entry is used. High and low fall back to the current temperature
    // independently, so one missing list does not affect the other.
    weather.high = maxima && !maxima->isEmpty() ? rounded(maxima->first()) : weather.temp;
    weather.low = minima && !minima->isEmpty() ? rounded(minima->first()) : weather.temp;
    weather.code = code;
    weather.condition = describe(code);
    weather.hourly = nextHours(hourly.isObject() ? std::optional(hourly.toObject()) : std::nullopt,
                               time.isString() ? std::optional(time.toString()) : std::nullopt, hourCount);
    return weather;
}

std::optional<double> WeatherAnswers::number(const QJsonValue &value)
{
    double result = 0;
    if (value.isDouble()) {
        result = value.toDouble();
    } else if (value.isString()) {
        const QByteArray text = value.toString().toUtf8();
        const char *begin = text.constData();
        const char *end = begin + text.size();
        if (begin == end)
            return std::nullopt;
        // from_chars ignores the locale and skips no leading space. Checking ptr against end also
        // rejects trailing characters: "52.5" is read, "52.5N" and "52.5 " are not.
        const auto [ptr, ec] = std::from_chars(begin, end, result, std::chars_format::general);
        if (ec != std::errc() || ptr != end)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Needed for texts as well, since from_chars accepts "inf" and "nan". Exactly 1000 passes,
    // 1000.5 does not.
    if (!std::isfinite(result) || std::abs(result) > largestValue)
        return std::nullopt;
    return result;
}

int WeatherAnswers::rounded(double value)
{
    // The value must fit an int, which holds for what number() returns; 2.5 becomes 3 and -2.5
    // becomes -3.
    return int(std::round(value));
}

QList<int> WeatherAnswers::nextHours(const std::optional<QJsonObject> &hourly,
                                     const std::optional<QString> &currentTime, int count)
{
    if (!hourly || hourly->isEmpty())
        return {};
    const QJsonValue timesValue = hourly->value(QLatin1String("time"));
    const auto temps = numbers(hourly->value(QLatin1String("temperature_2m")));
    if (!timesValue.isArray() || !temps)
        return {};
    QStringList times;
    for (const QJsonValue &t : timesValue.toArray()) {
        if (!t.isString())
            return {};
        times.append(t.toString());
    }
    // Equal lengths are what keeps temps->at(i) below within its list, as the range is computed
    // from the times alone.
    if (times.size() != temps->size() || times.isEmpty())
        return {};
    qsizetype start = 0;
    if (currentTime) {
        // Compares texts, which matches time order only while both sides use the same fixed-width
        // format and time zone and the list ascends. With hours 13:00, 14:00 and 15:00 and a
        // current time of 13:45, start becomes 1.
        while (start < times.size() && times[start] < *currentTime)
            ++start;
        if (start == times.size())
            return {};
    }
    // A negative count acts as 0, and the end stops at the list's: with 24 times, start 20 and
    // count 12, four temperatures remain.
    const qsizetype end = std::min(start + qsizetype(std::max(0, count)), times.size());
    QList<int> result;
    for (qsizetype i = start; i < end; ++i)
        result.append(rounded(temps->at(i)));
    return result;
}

QString WeatherAnswers::describe(int code)
{
    // The text is translated when the answer is read and stored in the reading, so it keeps its
    // language until a forecast is read again. The context is spelled out because a namespace
    // function has no tr() of its own.
    switch (code) {
    case 0:
        return QCoreApplication::translate("WeatherService", "Clear");
    case 1:
    case 2:
        return QCoreApplication::translate("WeatherService", "Partly cloudy");
    case 3:
        return QCoreApplication::translate("WeatherService", "Cloudy");
    case 45:
    case 48:
        return QCoreApplication::translate("WeatherService", "Fog");
    case 51:
    case 53:
    case 55:
    case 56:
    case 57:
        return QCoreApplication::translate("WeatherService", "Drizzle");
    case 61:
    case 63:
    case 65:
    case 66:
    case 67:
        return QCoreApplication::translate("WeatherService", "Rain");
    case 71:
    case 73:
    case 75:
    case 77:
        return QCoreApplication::translate("WeatherService", "Snow");
    case 80:
    case 81:
    case 82:
        return QCoreApplication::translate("WeatherService", "Showers");
    case 85:
    case 86:
        return QCoreApplication::translate("WeatherService", "Snow showers");
    case 95:
    case 96:
    case 99:
        return QCoreApplication::translate("WeatherService", "Thunderstorm");
    default:
        return QStringLiteral("—");
    }
}
