#include "CatalogFeatures.h"
#include "FeatureRegistry.h"
#include "ManualScheduler.h"
#include "panel/GlancesParts.h"
#include "QmlRegistration.h"
#include "QuickItems.h"
#include "QuickTeardown.h"
#include "QuickTogglesGlancesParts.h"
#include "SystemMonitor.h"
#include "WeatherService.h"
#include "design/FrameTicker.h"
#include "QuickViewHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQuickTest/quicktest.h>
#include <gtest/gtest.h>

namespace glancesview_tests {

// The glances module at its size in the open panel, over the program's features on fake
// layers: a machine whose counters read all zeros, and a forecast without hours.
class GlancesView : public ::testing::Test {
protected:
    void SetUp() override
    {
        FrameTicker::setDefaultTimeSource(&time, &time);
        features.features.installInto(view.engine());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(560, 250);
    }
    // The screen over the catalog's parts, or over `parts` alone.
    void show(QList<GlancesPart> parts = {})
    {
        if (!parts.isEmpty()) {
            only = std::make_unique<GlancesParts>(std::move(parts));
            ui.install(only.get());
        }
        ASSERT_TRUE(ui.load(QStringLiteral("system/GlancesView")));
    }
    void TearDown() override
    {
        ui.release();
        FrameTicker::setDefaultTimeSource(nullptr, nullptr);
    }

    static void zeros(FakePlatformLayers &layers)
    {
        layers.systemCounters.cpuTicks = CpuTicks{0, 0};
        layers.systemCounters.memoryReading = MemoryReading{0, 0};
        layers.systemCounters.diskReading = DiskReading{0, 0};
        layers.http.setResponder([](const HttpRequest &request) {
            if (!request.url.path().contains("forecast"))
                return FakeHttpClient::response(
                    200, R"({"status":"success","lat":0,"lon":0,"latitude":0,"longitude":0,"city":""})");
            const QJsonObject forecast{
                {"current", QJsonObject{{"temperature_2m", 0}, {"weather_code", 0}, {"time", "2026-12-15T14:00"}}},
                {"daily", QJsonObject{{"temperature_2m_max", QJsonArray{0}}, {"temperature_2m_min", QJsonArray{0}}}},
                {"hourly", QJsonObject{{"time", QJsonArray{}}, {"temperature_2m", QJsonArray{}}}}};
            return FakeHttpClient::response(200, QJsonDocument(forecast).toJson());
        });
    }

    ManualScheduler time;
    CatalogFeatures features{time, &GlancesView::zeros};
    std::unique_ptr<GlancesParts> only;
    QuickViewHarness ui;
    QQuickView &view = ui.view;
};

// Readings of zeros and an empty forecast draw without a warning (the test main fails on any).
TEST_F(GlancesView, DrawsZerosAndAnEmptyForecastAndLetsGoOfTheServicesWhenGone)
{
    ASSERT_NO_FATAL_FAILURE(show());
    auto &monitor = features.get<SystemMonitor>();
    auto &weather = features.get<WeatherService>();
    EXPECT_EQ(monitor.watchers(), 1);
    EXPECT_EQ(weather.watchers(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return weather.weather().has_value(); }, 5000));
    time.advance(SystemMonitor::interval * 2);
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));

    ASSERT_TRUE(ui.item("cpuGauge"));
    EXPECT_FALSE(ui.item("cpuGauge")->property("fraction").isValid());
    EXPECT_FALSE(ui.item("forecastBars"));
    EXPECT_FALSE(ui.item("sparklines"));
    ASSERT_TRUE(ui.item("temperature"));
    EXPECT_EQ(ui.item("temperature")->property("text").toString(), "0°");
    EXPECT_EQ(ui.item("toggleRow0") != nullptr, true);
    EXPECT_FALSE(ui.item("battery"));
    ASSERT_TRUE(ui.item("netStrip"));
    EXPECT_EQ(ui.item("netStrip")->height(), 20) << "the strip's height, its rows centred in it";

    // The module goes without being hidden first (the panel closes): both watches end.
    view.setSource(QUrl());
    EXPECT_EQ(monitor.watchers(), 0);
    EXPECT_EQ(weather.watchers(), 0);
    EXPECT_FALSE(monitor.isSampling());
}

// Only the registered parts are made: with the switches card alone there is no gauge, weather
// card, strip or battery, nothing is watched, and the card takes the whole cards row.
TEST_F(GlancesView, MakesOnlyTheRegisteredParts)
{
    ASSERT_NO_FATAL_FAILURE(show({togglesCardPart()}));
    ASSERT_TRUE(QQuickTest::qWaitForPolish(&view));
    EXPECT_EQ(features.get<SystemMonitor>().watchers(), 0);
    EXPECT_EQ(features.get<WeatherService>().watchers(), 0);
    for (const char *absent : {"gauges", "cpuGauge", "temperature", "netStrip", "strip", "battery"})
        EXPECT_FALSE(ui.item(QString::fromLatin1(absent))) << absent;
    ASSERT_TRUE(ui.item("togglesCard"));
    EXPECT_TRUE(ui.item("toggleRow0"));
    EXPECT_DOUBLE_EQ(ui.item("togglesCard")->width(), view.width());
}

}
