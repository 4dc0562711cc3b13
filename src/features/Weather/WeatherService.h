#pragma once

#include "FeatureRegistry.h"
#include "Scheduler.h"
#include "WatchToken.h"
#include "WeatherAnswers.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class Clock;
class HttpClient;

namespace WeatherStatusEnum {
Q_NAMESPACE
QML_NAMED_ELEMENT(WeatherStatus)
enum class WeatherStatus { Loading, Loaded, Unavailable };
Q_ENUM_NS(WeatherStatus)
}
using WeatherStatus = WeatherStatusEnum::WeatherStatus;

// The weather at the machine's approximate place: the place from the public address through an
// IP-geolocation service (a second one when the first fails), then the forecast. It refreshes
// every 15 minutes while watched, and when a watcher comes and the last good answer is 15
// minutes old. The last good record stays through later failures; nothing is stored.
class WeatherService : public QObject, public Watchable {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_INTERFACES(Watchable)
    // A `weather` value, undefined before the first good answer.
    Q_PROPERTY(QVariant weather READ weatherValue NOTIFY weatherChanged)
    // The city, "" before a geolocation answer named one.
    Q_PROPERTY(QString placeName READ placeNameValue NOTIFY placeNameChanged)
    Q_PROPERTY(WeatherStatusEnum::WeatherStatus status READ status NOTIFY statusChanged)

public:
    // Where the three services are: base addresses, to which the fixed paths are added.
    struct Endpoints {
        QUrl geolocation;
        QUrl fallbackGeolocation;
        QUrl forecast;
        // The build's configured hosts.
        static Endpoints standard();
    };
    static constexpr double refreshInterval = 900;
    static constexpr double geolocationTimeout = 10;
    // Qt has no default time-out; this is the one the forecast's platform client would use.
    static constexpr double forecastTimeout = 60;

    WeatherService(HttpClient &http, Endpoints endpoints, Scheduler &scheduler, Clock &clock,
                   QObject *parent = nullptr);
    ~WeatherService() override;
    static WeatherService *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<WeatherService>(engine);
    }

    // One watcher more: refreshes at once when the data is 15 minutes old or missing, and
    // makes sure the 15-minute timer runs.
    void start();
    // One watcher fewer (never below none); the last stops the timer. Requests in flight
    // still publish.
    void stop();
    WatchToken watch() override { return WatchToken::of(this); }
    int watchers() const { return m_watchers; }
    bool isTimerRunning() const { return m_timer.isActive(); }

    const std::optional<Weather> &weather() const { return m_weather; }
    const std::optional<QString> &placeName() const { return m_placeName; }
    WeatherStatus status() const { return m_status; }
    QVariant weatherValue() const { return m_weather ? QVariant::fromValue(*m_weather) : QVariant(); }
    QString placeNameValue() const { return m_placeName.value_or(QString()); }

    // Locate, then fetch.
    void refresh();

    // The forecast request for a place, its query in the service's order.
    QUrl forecastUrl(double latitude, double longitude) const;

Q_SIGNALS:
    void weatherChanged();
    void placeNameChanged();
    void statusChanged();

private:
    using JsonCompletion = std::function<void(std::optional<QJsonObject>)>;
    void fetchJson(const QUrl &url, double timeout, qint64 maxBytes, JsonCompletion completion);
    void locate(std::function<void(std::optional<WeatherAnswers::Location>)> completion);
    void fetch(quint64 refresh, double latitude, double longitude);
    bool isSuperseded(quint64 refresh) const { return refresh < m_newestPublished; }
    void notePlace(quint64 refresh, const QString &city);
    void noteWeather(quint64 refresh, const Weather &weather);
    void noteFailure(quint64 refresh);

    HttpClient &m_http;
    Endpoints m_endpoints;
    Scheduler &m_scheduler;
    Clock &m_clock;
    TaskHandle m_timer;
    int m_watchers = 0;
    // Monotonic seconds of the last good forecast.
    std::optional<double> m_lastFetch;
    // Refreshes are numbered; an answer of one older than the newest that published is dropped.
    quint64 m_refreshes = 0;
    quint64 m_newestPublished = 0;

    std::optional<Weather> m_weather;
    std::optional<QString> m_placeName;
    WeatherStatus m_status = WeatherStatus::Loading;
};
