/*
 * Turns the weather service's reading, status and place into the texts and flags of the tile. The
 * service comes in through takeFeatures and setService, and its three change signals all leave as
 * the one changed signal. Nothing is cached here: each getter reads the service when called, and
 * the wording is decided in static functions that need no service.
 */
#include "WeatherTileSource.h"

#include "panel/TileSource.h"

bool WeatherTileSource::unavailableState(bool hasWeather, bool statusUnavailable)
{
    // A reading already held wins over the status, so after a later failure the tile goes on
    // showing it.
    return !hasWeather && statusUnavailable;
}

QString WeatherTileSource::temperatureText(std::optional<int> temp)
{
    // Tests that a value is present, not its size: 0 gives "0°", not the dash.
    return temp ? QString::number(*temp) + QStringLiteral("°") : QStringLiteral("—°");
}

QString WeatherTileSource::conditionText(const std::optional<QString> &condition)
{
    return condition.value_or(QStringLiteral("—"));
}

QString WeatherTileSource::placeLine(const std::optional<QString> &place, bool hasWeather, const QLocale &locale)
{
    // Upper-casing goes through the locale because the rules differ by language, as with the
    // Turkish dotted i.
    return place && hasWeather ? locale.toUpper(*place) : QString();
}

void WeatherTileSource::takeFeatures(FeatureRegistry &features)
{
    setService(features.get<WeatherService>());
}

void WeatherTileSource::setService(WeatherService *service)
{
    if (TileSource::follow(this, m_service, service, [this](WeatherService *s) {
            connect(s, &WeatherService::weatherChanged, this, &WeatherTileSource::changed);
            connect(s, &WeatherService::statusChanged, this, &WeatherTileSource::changed);
            connect(s, &WeatherService::placeNameChanged, this, &WeatherTileSource::changed);
        })) {
        emit serviceChanged();
        // The value properties notify through changed alone, so a swapped service must send it as
        // well as serviceChanged.
        emit changed();
    }
}

bool WeatherTileSource::unavailable() const
{
    // Without a service nothing will ever arrive: the same as a service that found nothing.
    if (!m_service)
        return true;
    return unavailableState(m_service->weather().has_value(), m_service->status() == WeatherStatus::Unavailable);
}

QString WeatherTileSource::temperature() const
{
    const std::optional<Weather> weather = m_service ? m_service->weather() : std::optional<Weather>();
    return temperatureText(weather ? std::optional<int>(weather->temp) : std::nullopt);
}

bool WeatherTileSource::hasReading() const
{
    return m_service && m_service->weather().has_value();
}

QString WeatherTileSource::condition() const
{
    const std::optional<Weather> weather = m_service ? m_service->weather() : std::optional<Weather>();
    return conditionText(weather ? std::optional<QString>(weather->condition) : std::nullopt);
}

QString WeatherTileSource::place() const
{
    if (!m_service)
        return QString();
    return placeLine(m_service->placeName(), m_service->weather().has_value());
}
