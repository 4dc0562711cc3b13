/*
 * Checks the weather card in two ways: static functions get plain values and must return exact
 * colours, positions and bar sizes, while a card object is fed through its setters and read back
 * through its getters. The tests neither fetch data nor wait, so a result depends only on the
 * arguments or on what was set before. The expected numbers are written out in case tables, so
 * changing a ratio, colour or text in the card means changing it here too.
 */
#include "GlancesWeatherCard.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>

namespace {
// The condition stays "Overcast" whatever code is passed, so seeing it on a card shows that the
// text came from the record and was not worked out from the code. Three default hours are enough
// for a chart; the cases with one hour or none override them.
Weather reading(int code, QList<int> hourly = {4, 6, 9})
{
    Weather w;
    w.temp = 12;
    w.condition = QStringLiteral("Overcast");
    w.high = 14;
    w.low = 3;
    w.code = code;
    w.hourly = std::move(hourly);
    return w;
}
}

TEST(GlancesWeatherCard, SkyAndSunFollowTheWeatherCode)
{
    struct Case {
        std::optional<int> code;
        QColor first;
        double sun;
    };
    const QColor clear(59, 110, 168), grey(74, 85, 104), snow(74, 90, 120), storm(46, 42, 64), other(58, 74, 99);
    // The codes sit at the edges of their groups: 71 and 86 are snow, 95 and 99 storm, while 4,
    // 100 and -1 share the remaining palette with 61. Code 0 has the same sky as 1 and 2 but a
    // stronger sun, and a missing code looks like 1 or 2, not like 0.
    const Case cases[] = {
        {std::nullopt, clear, 0.42},
        {0, clear, 0.6},
        {1, clear, 0.42},
        {2, clear, 0.42},
        {3, grey, 0.18},
        {45, grey, 0.18},
        {48, grey, 0.18},
        {4, other, 0.12},
        {61, other, 0.12},
        {71, snow, 0.12},
        {86, snow, 0.12},
        {95, storm, 0.12},
        {99, storm, 0.12},
        {100, other, 0.12},
        {-1, other, 0.12},
    };
    for (const Case &c : cases) {
        // -1000 stands for a missing code in the failure output, because -1 is a case of its own.
        SCOPED_TRACE(c.code ? *c.code : -1000);
        EXPECT_EQ(GlancesWeatherCard::skyColors(c.code)[0], c.first);
        EXPECT_DOUBLE_EQ(GlancesWeatherCard::sunOpacity(c.code), c.sun);
    }
    EXPECT_EQ(GlancesWeatherCard::skyColors(95)[2], QColor(15, 12, 28));

    GlancesWeatherCard card;
    // A card without a reading must already have a full three-colour sky, the one for a missing
    // code.
    EXPECT_EQ(card.skyColorList(), QList<QColor>({clear, QColor(41, 71, 111), QColor(22, 36, 58)}));
    card.setReading(reading(45));
    EXPECT_EQ(card.skyColorList()[0], grey);
    EXPECT_DOUBLE_EQ(card.sunOpacityValue(), 0.18);
}

TEST(GlancesWeatherCard, CloudDriftsWithTheClockAndRestsUnderReduceMotion)
{
    EXPECT_DOUBLE_EQ(GlancesWeatherCard::cloudX(0, false), -18);
    // The expected values fit -18 + 6 * sin(t / 7): at 7 * pi / 2 the sine is 1 and gives -12, at
    // three times that it is -1 and gives -24. A full swing takes 14 * pi, about 44 seconds.
    EXPECT_NEAR(GlancesWeatherCard::cloudX(7 * M_PI / 2, false), -12, 1e-9);
    EXPECT_NEAR(GlancesWeatherCard::cloudX(7 * 3 * M_PI / 2, false), -24, 1e-9);
    // A real time since 2001 stays within the drift.
    const double x = GlancesWeatherCard::cloudX(819'000'000.37, false);
    EXPECT_GE(x, -24);
    EXPECT_LE(x, -12);
    for (double t : {0.0, 7 * M_PI / 2, 819'000'000.37, std::nan("")})
        EXPECT_DOUBLE_EQ(GlancesWeatherCard::cloudX(t, true), -18);
    // Not-a-number would pass through a sine unchanged and leave the cloud without a position, so
    // it has to give the resting place even while motion is on.
    EXPECT_DOUBLE_EQ(GlancesWeatherCard::cloudX(std::nan(""), false), -18);
}

TEST(GlancesWeatherCard, ForecastBarsScaleBetweenTheColdestAndWarmestHour)
{
    using Bar = GlancesWeatherCard::Bar;
    struct Case {
        const char *name;
        QList<int> temps;
        double maxHeight;
        QList<Bar> bars;
    };
    // With f as the share of the way from coldest to warmest, height is (0.42 + 0.58 * f) *
    // maxHeight and opacity 0.22 + 0.2 * f. For -3, 1, 7 the span is 10, so the middle hour has f
    // = 0.4, height 13.04 and opacity 0.3. Equal hours would divide by zero without the minimum
    // span of 1. At maxHeight 10 the coldest bar would be 4.2 high and is raised to 5.
    const Case cases[] = {
        {"empty", {}, 20, {}},
        {"equal hours span 1", {5, 5, 5}, 20, {{8.4, 0.22}, {8.4, 0.22}, {8.4, 0.22}}},
        {"coldest to warmest", {0, 10}, 20, {{8.4, 0.22}, {20, 0.42}}},
        {"in between", {-3, 1, 7}, 20, {{8.4, 0.22}, {8.4 + 0.58 * 0.4 * 20, 0.22 + 0.2 * 0.4}, {20, 0.42}}},
        {"never below 5", {0, 10}, 10, {{5, 0.22}, {10, 0.42}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Bar> bars = GlancesWeatherCard::forecastBars(c.temps, c.maxHeight);
        ASSERT_EQ(bars.size(), c.bars.size());
        for (int i = 0; i < bars.size(); ++i) {
            EXPECT_NEAR(bars[i].height, c.bars[i].height, 1e-9) << i;
            EXPECT_NEAR(bars[i].opacity, c.bars[i].opacity, 1e-9) << i;
        }
    }
}

TEST(GlancesWeatherCard, TextsOfTheLoadingUnavailableAndLoadedStates)
{
    struct Case {
        const char *name;
        std::optional<Weather> weather;
        QString place;
        WeatherStatus status;
        QString temperature, condition, high, low, placeLine;
        bool unavailable, forecast;
    };
    // A reading outranks the status: with one present, Unavailable still shows the numbers.
    // Without one, the place line stays empty even though the place is known.
    const Case cases[] = {
        {"loading, a place already known", std::nullopt, "Lyon", WeatherStatus::Loading, "—°", "Weather", "", "", "",
         false, false},
        {"unavailable", std::nullopt, "Lyon", WeatherStatus::Unavailable, "Weather unavailable",
         "Couldn't fetch the forecast", "", "", "", true, false},
        {"loaded", reading(3), "Lyon", WeatherStatus::Loaded, "12°", "Overcast", "H 14°", "L 3°", "LYON · NOW", false,
         true},
        {"a failed refresh keeps the last reading", reading(3), "Lyon", WeatherStatus::Unavailable, "12°", "Overcast",
         "H 14°", "L 3°", "LYON · NOW", false, true},
        {"no place", reading(3), "", WeatherStatus::Loaded, "12°", "Overcast", "H 14°", "L 3°", "", false, true},
        {"one hour: no chart", reading(3, {7}), "Lyon", WeatherStatus::Loaded, "12°", "Overcast", "H 14°", "L 3°",
         "LYON · NOW", false, false},
        {"no hours", reading(3, {}), "Lyon", WeatherStatus::Loaded, "12°", "Overcast", "H 14°", "L 3°", "LYON · NOW",
         false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GlancesWeatherCard card;
        card.setReading(c.weather);
        card.setPlace(c.place);
        card.setStatus(c.status);
        EXPECT_EQ(card.hasReading(), c.weather.has_value());
        EXPECT_EQ(card.temperatureText(), c.temperature);
        EXPECT_EQ(card.conditionText(), c.condition);
        EXPECT_EQ(card.highText(), c.high);
        EXPECT_EQ(card.lowText(), c.low);
        EXPECT_EQ(card.placeLine(), c.placeLine);
        EXPECT_EQ(card.showsUnavailable(), c.unavailable);
        EXPECT_EQ(card.hasForecast(), c.forecast);
        // The bar list follows the hours and not hasForecast(): a single hour still yields one bar
        // although the chart is hidden. The optional is read only where a weather value is
        // present.
        EXPECT_EQ(card.forecastBarList().size(), c.forecast  ? c.weather->hourly.size()
                                                 : c.weather ? c.weather->hourly.size()
                                                             : 0);
    }
}

TEST(GlancesWeatherCard, TheChartShowsOnlyWhenItFitsAndTakesOnlyAWeatherValue)
{
    // The rest of the content and the chart (5 apart, 20 high) must fit the height.
    EXPECT_TRUE(GlancesWeatherCard::fitsForecast(100, 75));
    // 75 + 5 + 20 is exactly 100, so half a unit less already hides the chart.
    EXPECT_FALSE(GlancesWeatherCard::fitsForecast(99.5, 75));
    EXPECT_FALSE(GlancesWeatherCard::fitsForecast(0, 0));

    GlancesWeatherCard card;
    QSignalSpy changed(&card, &GlancesWeatherCard::cardChanged);
    card.setWeather(QVariant::fromValue(reading(0)));
    EXPECT_TRUE(card.hasReading());
    // An equal reading must not signal again; the comparison is by value, since this is a newly
    // built record.
    card.setWeather(QVariant::fromValue(reading(0)));
    EXPECT_EQ(changed.count(), 1);
    card.setWeather(QVariant(42));
    EXPECT_FALSE(card.hasReading());
    // The integer before this had already cleared the card, so the empty variant changes nothing
    // and the count stays at 2: one signal for setting, one for clearing.
    card.setWeather(QVariant());
    EXPECT_FALSE(card.hasReading());
    EXPECT_EQ(changed.count(), 2);
}
