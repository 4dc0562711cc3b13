// Answers of the geolocation and forecast services (other parties): any body read as either
// gives nothing or values a card can show: finite places and temperatures within ±1000, at
// most 12 hours, a named condition, and a record that reads the same a second time.
#include "FuzzSupport.h"
#include "WeatherAnswers.h"

#include <QJsonDocument>

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::setUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!document.isObject())
        return 0;
    const QJsonObject answer = document.object();
    for (const bool honoursSuccess : {true, false}) {
        if (const auto location = WeatherAnswers::readLocation(answer, honoursSuccess)) {
            FUZZ_CHECK(std::isfinite(location->latitude) && std::abs(location->latitude) <= 1000);
            FUZZ_CHECK(std::isfinite(location->longitude) && std::abs(location->longitude) <= 1000);
        }
    }
    if (const auto weather = WeatherAnswers::readForecast(answer)) {
        for (const int t : {weather->temp, weather->high, weather->low})
            FUZZ_CHECK(std::abs(t) <= 1000);
        FUZZ_CHECK(std::abs(weather->code) <= 1000);
        FUZZ_CHECK(weather->hourly.size() <= WeatherAnswers::hourCount);
        for (const int t : weather->hourly)
            FUZZ_CHECK(std::abs(t) <= 1000);
        FUZZ_CHECK(weather->condition == WeatherAnswers::describe(weather->code));
        FUZZ_CHECK(WeatherAnswers::readForecast(answer) == weather);
    }
    return 0;
}
