/*
 * Keeps a place name and forecast fresh while at least one watcher is counted. Each refresh takes
 * a number, finds the location at one service or else a fallback, and then asks for the forecast
 * there; every step hands its result to the next through a completion. Refreshes can overlap, so
 * results are published under their number and dropped once a newer refresh has published. A
 * failure becomes visible only while there is no forecast to show.
 */
#include "WeatherService.h"

#include "Clock.h"
#include "HttpClient.h"

#include <QJsonDocument>
#include <QPointer>

#include <charconv>

#ifndef HALYN_GEOLOCATION_URL
// Default service addresses, used where the build does not define its own.
#define HALYN_GEOLOCATION_URL "https://ipwho.is"
#endif
#ifndef HALYN_GEOLOCATION_FALLBACK_URL
#define HALYN_GEOLOCATION_FALLBACK_URL "https://get.geojs.io"
#endif
#ifndef HALYN_FORECAST_URL
#define HALYN_FORECAST_URL "https://api.open-meteo.com"
#endif

namespace {
QUrl withPath(QUrl base, const QString &path)
{
    // Trailing slashes go because the added path begins with one: a base path "/base/" with
    // "/v1/forecast" becomes "/base/v1/forecast".
    QString prefix = base.path();
    while (prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    base.setPath(prefix + path);
    return base;
}

// The shortest text that reads back as the same double.
QString shortest(double value)
{
    // Ample room for the shortest form of a double, which takes at most 24 characters. to_chars
    // writes no terminator, so the length is passed on, and it ignores the locale, so the decimal
    // mark stays a point.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString();
}

}

WeatherService::Endpoints WeatherService::Endpoints::standard()
{
    return {QUrl(QStringLiteral(HALYN_GEOLOCATION_URL)), QUrl(QStringLiteral(HALYN_GEOLOCATION_FALLBACK_URL)),
            QUrl(QStringLiteral(HALYN_FORECAST_URL))};
}

WeatherService::WeatherService(HttpClient &http, Endpoints endpoints, Scheduler &scheduler, Clock &clock,
                               QObject *parent)
    : QObject(parent), m_http(http), m_endpoints(std::move(endpoints)), m_scheduler(scheduler), m_clock(clock)
{}

WeatherService::~WeatherService() = default;

void WeatherService::start()
{
    ++m_watchers;
    // The time is recorded only by a successful forecast, so after a failure the next start()
    // tries again at once, while a further watcher soon after a success causes no request.
    if (!m_lastFetch || m_clock.monotonic() - *m_lastFetch >= refreshInterval)
        refresh();
    if (!m_timer.isActive())
        m_timer = m_scheduler.every(refreshInterval, [this] { refresh(); });
}

void WeatherService::stop()
{
    // Two starts and one stop leave the timer running. The clamp keeps a surplus stop() from
    // making the count negative, which would let a later stop() cancel the timer under a remaining
    // watcher. Requests already sent still complete.
    m_watchers = std::max(0, m_watchers - 1);
    if (m_watchers == 0)
        m_timer.cancel();
}

void WeatherService::refresh()
{
    // The number is captured by the callbacks, so that a late answer is judged by its own refresh
    // and not by the latest.
    const quint64 refresh = ++m_refreshes;
    locate([this, refresh](std::optional<WeatherAnswers::Location> location) {
        if (!location)
            return noteFailure(refresh);
        // A newer refresh already published: this one's forecast could only be dropped.
        if (isSuperseded(refresh))
            return;
        // The place is published before the forecast is asked for, so it stays even if that
        // request fails. Without a city the previous name remains.
        if (location->city)
            notePlace(refresh, *location->city);
        fetch(refresh, location->latitude, location->longitude);
    });
}

void WeatherService::fetchJson(const QUrl &url, double timeout, qint64 maxBytes, JsonCompletion completion)
{
    if (!url.isValid())
        return completion(std::nullopt);
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeout;
    request.maxBodyBytes = maxBytes;
    // The guard covers the completions too: they capture a bare this, and they are not called once
    // the service is gone. An invalid address, in contrast, completes at once, before fetchJson
    // returns.
    m_http.send(request,
                [guard = QPointer<WeatherService>(this), completion = std::move(completion)](HttpResponse response) {
                    if (!guard)
                        return;
                    // The status is not looked at: any answer whose body is a JSON object counts.
                    const QJsonDocument document = QJsonDocument::fromJson(response.body);
                    completion(document.isObject() ? std::optional(document.object()) : std::nullopt);
                });
}

void WeatherService::locate(std::function<void(std::optional<WeatherAnswers::Location>)> completion)
{
    fetchJson(withPath(m_endpoints.geolocation, QStringLiteral("/")), geolocationTimeout,
              WeatherAnswers::maxPlaceAnswerBytes, [this, completion](std::optional<QJsonObject> answer) {
                  // An answer without usable coordinates, or one flagged as failed, leads to the
                  // fallback just as no answer does. The two requests run one after the other,
                  // each with its own timeout, and the success flag is honoured only for the first
                  // service.
                  if (const auto location = answer ? WeatherAnswers::readLocation(*answer, true) : std::nullopt)
                      return completion(location);
                  fetchJson(withPath(m_endpoints.fallbackGeolocation, QStringLiteral("/v1/ip/geo.json")),
                            geolocationTimeout, WeatherAnswers::maxPlaceAnswerBytes,
                            [completion](std::optional<QJsonObject> fallback) {
                                completion(fallback ? WeatherAnswers::readLocation(*fallback, false) : std::nullopt);
                            });
              });
}

QUrl WeatherService::forecastUrl(double latitude, double longitude) const
{
    // The automatic time zone gives the current and hourly times in the same local time, as the
    // text comparison in nextHours needs. Two days are requested because at 20:00 a single day
    // would leave only 4 of the 12 hours to show.
    return HttpClient::withQuery(withPath(m_endpoints.forecast, QStringLiteral("/v1/forecast")),
                                 {{QStringLiteral("latitude"), shortest(latitude)},
                                  {QStringLiteral("longitude"), shortest(longitude)},
                                  {QStringLiteral("current"), QStringLiteral("temperature_2m,weather_code")},
                                  {QStringLiteral("hourly"), QStringLiteral("temperature_2m")},
                                  {QStringLiteral("daily"), QStringLiteral("temperature_2m_max,temperature_2m_min")},
                                  {QStringLiteral("timezone"), QStringLiteral("auto")},
                                  {QStringLiteral("forecast_days"), QStringLiteral("2")}});
}

void WeatherService::fetch(quint64 refresh, double latitude, double longitude)
{
    const QUrl url = forecastUrl(latitude, longitude);
    if (!url.isValid())
        return noteFailure(refresh);
    fetchJson(url, forecastTimeout, WeatherAnswers::maxForecastAnswerBytes,
              [this, refresh](std::optional<QJsonObject> answer) {
                  const auto weather = answer ? WeatherAnswers::readForecast(*answer) : std::nullopt;
                  if (!weather)
                      return noteFailure(refresh);
                  noteWeather(refresh, *weather);
              });
}

void WeatherService::notePlace(quint64 refresh, const QString &city)
{
    if (isSuperseded(refresh))
        return;
    // Recorded even when the name is unchanged, so that an older refresh answering later cannot
    // put its place back.
    m_newestPublished = refresh;
    if (m_placeName == city)
        return;
    m_placeName = city;
    Q_EMIT placeNameChanged();
}

void WeatherService::noteWeather(quint64 refresh, const Weather &weather)
{
    if (isSuperseded(refresh))
        return;
    m_newestPublished = refresh;
    // Recorded for an unchanged forecast as well, since start() judges freshness by it.
    m_lastFetch = m_clock.monotonic();
    // The reading is stored before the status turns to loaded, so listeners to statusChanged
    // already find the weather it announces.
    if (m_weather != weather) {
        m_weather = weather;
        Q_EMIT weatherChanged();
    }
    if (m_status != WeatherStatus::Loaded) {
        m_status = WeatherStatus::Loaded;
        Q_EMIT statusChanged();
    }
}

// Leaves m_newestPublished and m_lastFetch alone: a failed refresh does not block an older one
// that still succeeds, nor does it count as fresh data. A later success sets the status back to
// loaded.
void WeatherService::noteFailure(quint64 refresh)
{
    // With a record the last good answer and its status stay.
    if (isSuperseded(refresh) || m_weather || m_status == WeatherStatus::Unavailable)
        return;
    m_status = WeatherStatus::Unavailable;
    Q_EMIT statusChanged();
}
