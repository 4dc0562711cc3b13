#pragma once

#include "WeatherAnswers.h"
#include "WeatherService.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

// What the glances weather card draws from one reading (or none), its place and the service's
// status: the sky and sun by weather code, the texts of its three states, the forecast bars and
// the drifting cloud. A plain value: QML hands it the weather service's properties
// (`GlancesWeatherCard { weather: WeatherService.weather; … }`) and it keeps nothing else.
class GlancesWeatherCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A `weather` value or undefined.
    Q_PROPERTY(QVariant weather READ weatherValue WRITE setWeather NOTIFY cardChanged)
    // "" when no place is known.
    Q_PROPERTY(QString place READ place WRITE setPlace NOTIFY cardChanged)
    Q_PROPERTY(WeatherStatusEnum::WeatherStatus status READ status WRITE setStatus NOTIFY cardChanged)
    Q_PROPERTY(bool hasReading READ hasReading NOTIFY cardChanged)
    // The unavailable state's two lines replace the temperature and condition.
    Q_PROPERTY(bool showsUnavailable READ showsUnavailable NOTIFY cardChanged)
    // Top-leading to bottom-trailing.
    Q_PROPERTY(QList<QColor> skyColors READ skyColorList NOTIFY cardChanged)
    Q_PROPERTY(double sunOpacity READ sunOpacityValue NOTIFY cardChanged)
    // The first two lines: the temperature and condition; "—°" and "Weather" while loading;
    // "Weather unavailable" and "Couldn't fetch the forecast" when the service has given up.
    Q_PROPERTY(QString temperatureText READ temperatureText NOTIFY cardChanged)
    Q_PROPERTY(QString conditionText READ conditionText NOTIFY cardChanged)
    // "" without a reading.
    Q_PROPERTY(QString highText READ highText NOTIFY cardChanged)
    Q_PROPERTY(QString lowText READ lowText NOTIFY cardChanged)
    // Upper case; "" unless both a place and a reading exist.
    Q_PROPERTY(QString placeLine READ placeLine NOTIFY cardChanged)
    // A reading with 2 or more hourly values: the bar chart may be shown when it fits.
    Q_PROPERTY(bool hasForecast READ hasForecast NOTIFY cardChanged)
    Q_PROPERTY(QList<int> hourly READ hourly NOTIFY cardChanged)
    // { height, opacity } per hour, for a chart forecastHeight high.
    Q_PROPERTY(QVariantList forecastBars READ forecastBarList NOTIFY cardChanged)

public:
    struct Bar {
        double height = 0;
        double opacity = 0;
        friend bool operator==(const Bar &, const Bar &) = default;
    };
    static constexpr double forecastHeight = 20;
    static constexpr double rowSpacing = 5;
    static constexpr double cloudRestX = -18;
    static constexpr double cloudY = 18;

    explicit GlancesWeatherCard(QObject *parent = nullptr);

    const std::optional<Weather> &weather() const { return m_weather; }
    QVariant weatherValue() const { return m_weather ? QVariant::fromValue(*m_weather) : QVariant(); }
    // Anything but a `weather` value is no reading.
    void setWeather(const QVariant &weather);
    void setReading(const std::optional<Weather> &weather);
    QString place() const { return m_place; }
    void setPlace(const QString &place);
    WeatherStatus status() const { return m_status; }
    void setStatus(WeatherStatus status);

    bool hasReading() const { return m_weather.has_value(); }
    bool showsUnavailable() const { return !m_weather && m_status == WeatherStatus::Unavailable; }
    QList<QColor> skyColorList() const;
    double sunOpacityValue() const { return sunOpacity(code()); }
    QString temperatureText() const;
    QString conditionText() const;
    QString highText() const;
    QString lowText() const;
    QString placeLine() const;
    bool hasForecast() const { return m_weather && m_weather->hourly.size() >= 2; }
    QList<int> hourly() const { return m_weather ? m_weather->hourly : QList<int>(); }

    QVariantList forecastBarList() const;
    // Whether the content still fits `availableHeight` with the chart added to the rest.
    Q_INVOKABLE static bool fitsForecast(double availableHeight, double heightWithoutChart);
    // The cloud's x at `time` (seconds since 2001); still under reduce motion.
    Q_INVOKABLE static double cloudX(double time, bool reduceMotion);

    // By weather code; no reading takes the clear sky, a code outside 0…99 the last row.
    static std::array<QColor, 3> skyColors(std::optional<int> code);
    static double sunOpacity(std::optional<int> code);
    static QList<Bar> forecastBars(const QList<int> &temps, double maxHeight);

Q_SIGNALS:
    void cardChanged();

private:
    std::optional<int> code() const { return m_weather ? std::optional<int>(m_weather->code) : std::nullopt; }

    std::optional<Weather> m_weather;
    QString m_place;
    WeatherStatus m_status = WeatherStatus::Loading;
};
