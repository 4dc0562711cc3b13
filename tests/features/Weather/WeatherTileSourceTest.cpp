/*
 * Pins down the weather tile's texts and when it counts as unavailable, first through the static
 * rules with plain values, then through a tile bound to a WeatherService whose fake HTTP client
 * answers with a network error. The second test reads the tile before anything watches the
 * service, then lets the service run until it leaves Loading.
 */
#include "WeatherTileSource.h"

#include "CatalogFeatures.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(WeatherTileSource, States)
{
    // Unavailable only while nothing is held: a held weather outlives a failure.
    EXPECT_TRUE(WeatherTileSource::unavailableState(false, true));
    // The other two cases: a failure with weather held, and nothing held but no failure yet, which
    // is still loading.
    EXPECT_FALSE(WeatherTileSource::unavailableState(true, true));
    EXPECT_FALSE(WeatherTileSource::unavailableState(false, false));
    EXPECT_EQ(WeatherTileSource::temperatureText(-3), "-3°");
    EXPECT_EQ(WeatherTileSource::temperatureText(21), "21°");
    EXPECT_EQ(WeatherTileSource::temperatureText(std::nullopt), "—°");
    EXPECT_EQ(WeatherTileSource::conditionText(std::nullopt), "—");
    EXPECT_EQ(WeatherTileSource::conditionText(QStringLiteral("Partly cloudy")), "Partly cloudy");
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // The name is upper-cased for the locale. With the flag off, or without a name, the line is
    // empty rather than a dash.
    EXPECT_EQ(WeatherTileSource::placeLine(QStringLiteral("Lisbon"), true, en), "LISBON");
    EXPECT_EQ(WeatherTileSource::placeLine(QStringLiteral("Lisbon"), false, en), "");
    EXPECT_EQ(WeatherTileSource::placeLine(std::nullopt, true, en), "");
}

TEST(WeatherTileSource, ShowsLoadingThenUnavailableOnlyWithoutWeather)
{
    ManualScheduler time;
    time.setNow(QDateTime(QDate(2026, 12, 15), QTime(9, 0), QTimeZone::utc()));
    CatalogFeatures set{time};
    set.layers.http.setResponder(
        [](const HttpRequest &) { return FakeHttpClient::failure(HttpResponse::Error::network); });
    auto &service = set.get<WeatherService>();
    WeatherTileSource tile;
    tile.setService(&service);
    EXPECT_FALSE(tile.unavailable());
    EXPECT_EQ(tile.temperature(), "—°");
    EXPECT_FALSE(tile.hasReading()) << "the view draws the placeholder's dash itself";
    EXPECT_EQ(tile.condition(), "—");
    EXPECT_EQ(tile.place(), "");

    int changes = 0;
    QObject::connect(&tile, &WeatherTileSource::changed, [&] { ++changes; });
    // Connected before the watch starts, so a change sent from within watch() counts too.
    const WatchToken watch = service.watch();
    // At most five rounds, so a service stuck in Loading fails the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 5 && service.status() == WeatherStatus::Loading; ++i) {
        QCoreApplication::processEvents();
        time.advance(0);
    }
    ASSERT_EQ(service.status(), WeatherStatus::Unavailable);
    EXPECT_TRUE(tile.unavailable());
    EXPECT_GT(changes, 0);
}
