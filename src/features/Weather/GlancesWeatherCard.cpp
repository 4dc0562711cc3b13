/*
 * Turns a weather reading, a place name and a service status into the colours, texts and chart
 * bars of a card. The setters store their input and emit one shared signal, and the getters
 * compute their answer from the stored values on each call, so there is no derived state to keep
 * in step. Without a reading the getters fall back to placeholders, which differ between loading
 * and unavailable.
 */
#include "GlancesWeatherCard.h"

#include <algorithm>
#include <cmath>

namespace {
QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}
}

GlancesWeatherCard::GlancesWeatherCard(QObject *parent) : QObject(parent) {}

void GlancesWeatherCard::setWeather(const QVariant &weather)
{
    // The exact type is compared as well, because canConvert alone also accepts types that can
    // merely be converted. An undefined value from QML thus clears the reading.
    setReading(weather.canConvert<Weather>() && weather.metaType() == QMetaType::fromType<Weather>()
                   ? std::optional<Weather>(weather.value<Weather>())
                   : std::nullopt);
}

void GlancesWeatherCard::setReading(const std::optional<Weather> &weather)
{
    // One signal makes QML read all the bound properties again, so an equal reading must not emit
    // it.
    if (weather == m_weather)
        return;
    m_weather = weather;
    Q_EMIT cardChanged();
}

void GlancesWeatherCard::setPlace(const QString &place)
{
    if (place == m_place)
        return;
    m_place = place;
    Q_EMIT cardChanged();
}

void GlancesWeatherCard::setStatus(WeatherStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT cardChanged();
}

std::array<QColor, 3> GlancesWeatherCard::skyColors(std::optional<int> code)
{
    if (!code || *code == 0 || *code == 1 || *code == 2)
        return {rgb(59, 110, 168), rgb(41, 71, 111), rgb(22, 36, 58)};
    switch (*code) {
    case 3:
    case 45:
    case 48:
        return {rgb(74, 85, 104), rgb(45, 55, 72), rgb(26, 32, 44)};
    case 71:
    case 73:
    case 75:
    case 77:
    case 85:
    case 86:
        return {rgb(74, 90, 120), rgb(46, 58, 82), rgb(24, 31, 46)};
    case 95:
    case 96:
    case 99:
        return {rgb(46, 42, 64), rgb(28, 24, 48), rgb(15, 12, 28)};
    default:
        return {rgb(58, 74, 99), rgb(35, 48, 68), rgb(19, 28, 42)};
    }
}

double GlancesWeatherCard::sunOpacity(std::optional<int> code)
{
    if (!code)
        return 0.42;
    // Drizzle, rain, snow and thunder codes lie above 48 and leave a faint sun. A code within the
    // range but without a row, such as 10, reaches the same 0.12 at the end.
    if (*code > 48 || *code < 0)
        return 0.12;
    if (*code == 3 || *code == 45 || *code == 48)
        return 0.18;
    if (*code == 1 || *code == 2)
        return 0.42;
    if (*code == 0)
        return 0.6;
    return 0.12;
}

QList<QColor> GlancesWeatherCard::skyColorList() const
{
    const auto colors = skyColors(code());
    return {colors.begin(), colors.end()};
}

QString GlancesWeatherCard::temperatureText() const
{
    // Tested before the missing reading, since the unavailable state has no reading either and
    // would otherwise show the loading placeholder.
    if (showsUnavailable())
        return tr("Weather unavailable");
    if (!m_weather)
        return tr("—°");
    return QString::number(m_weather->temp) + QStringLiteral("°");
}

QString GlancesWeatherCard::conditionText() const
{
    if (showsUnavailable())
        return tr("Couldn't fetch the forecast");
    return m_weather ? m_weather->condition : tr("Weather");
}

QString GlancesWeatherCard::highText() const
{
    return m_weather ? tr("H %1°").arg(m_weather->high) : QString();
}

QString GlancesWeatherCard::lowText() const
{
    return m_weather ? tr("L %1°").arg(m_weather->low) : QString();
}

QString GlancesWeatherCard::placeLine() const
{
    if (!m_weather || m_place.isEmpty())
        return {};
    return tr("%1 · Now").arg(m_place).toUpper();
}

bool GlancesWeatherCard::fitsForecast(double availableHeight, double heightWithoutChart)
{
    // The chart brings one more row gap with it: 60 of other content needs 60 + 5 + 20 = 85, and
    // exactly 85 still fits.
    return heightWithoutChart + rowSpacing + forecastHeight <= availableHeight;
}

QList<GlancesWeatherCard::Bar> GlancesWeatherCard::forecastBars(const QList<int> &temps, double maxHeight)
{
    if (temps.isEmpty())
        return {};
    const auto [lo, hi] = std::minmax_element(temps.begin(), temps.end());
    // At least 1, so that equal temperatures do not divide by zero; they all get f = 0 and the
    // lowest bar.
    const double span = std::max(1.0, double(*hi) - double(*lo));
    QList<Bar> bars;
    bars.reserve(temps.size());
    for (int t : temps) {
        const double f = (double(t) - double(*lo)) / span;
        // For 10, 15 and 20 degrees at a height of 20, f is 0, 0.5 and 1, giving heights 8.4, 14.2
        // and 20 and opacities 0.22, 0.32 and 0.42. The floor of 5 matters only for charts lower
        // than about 12.
        bars.append({std::max(5.0, maxHeight * (0.42 + 0.58 * f)), 0.22 + 0.2 * f});
    }
    return bars;
}

QVariantList GlancesWeatherCard::forecastBarList() const
{
    QVariantList list;
    for (const Bar &bar : forecastBars(hourly(), forecastHeight))
        list.append(QVariantMap{{QStringLiteral("height"), bar.height}, {QStringLiteral("opacity"), bar.opacity}});
    return list;
}

double GlancesWeatherCard::cloudX(double time, bool reduceMotion)
{
    if (reduceMotion || !std::isfinite(time))
        return cloudRestX;
    // Swings between -24 and -12 around the rest position, one cycle taking 14π, about 44 seconds.
    return 6 * std::sin(time / 7) + cloudRestX;
}
