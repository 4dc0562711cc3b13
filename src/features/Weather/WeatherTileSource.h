#pragma once

#include "TakesFeatures.h"
#include "WeatherService.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the dashboard's weather tile (weather/WeatherTile.qml) shows of the weather.
class WeatherTileSource : public QObject, public TakesFeatures<WeatherTileSource> {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(WeatherService *service READ service NOTIFY serviceChanged)
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY changed)
    Q_PROPERTY(QString temperature READ temperature NOTIFY changed)
    // Whether the temperature is a reading, not the placeholder.
    Q_PROPERTY(bool hasReading READ hasReading NOTIFY changed)
    Q_PROPERTY(QString condition READ condition NOTIFY changed)
    // Empty: no place line.
    Q_PROPERTY(QString place READ place NOTIFY changed)
public:
    explicit WeatherTileSource(QObject *parent = nullptr) : QObject(parent) {}
    WeatherService *service() const { return m_service; }
    void takeFeatures(FeatureRegistry &features);
    void setService(WeatherService *service);
    bool unavailable() const;
    QString temperature() const;
    bool hasReading() const;
    QString condition() const;
    QString place() const;

    // "Weather unavailable" only while there is no weather and the service says unavailable;
    // otherwise the temperature ("-3°", "—°" while loading) and the condition.
    static bool unavailableState(bool hasWeather, bool statusUnavailable);
    static QString temperatureText(std::optional<int> temp);
    static QString conditionText(const std::optional<QString> &condition);
    // The place line, upper-cased; empty (no line) without weather or without a place.
    static QString placeLine(const std::optional<QString> &place, bool hasWeather, const QLocale &locale = QLocale());
Q_SIGNALS:
    void serviceChanged();
    void changed();

private:
    QPointer<WeatherService> m_service;
};
