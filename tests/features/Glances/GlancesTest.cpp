#include "CatalogFeatures.h"
#include "FakeHttpClient.h"
#include "FakeSystemCounters.h"
#include "GlancesViewModel.h"
#include "Log.h"
#include "ManualScheduler.h"
#include "panel/GlancesParts.h"
#include "PowerGlancesParts.h"
#include "QuickTogglesGlancesParts.h"
#include "SystemMonitor.h"
#include "SystemMonitorGlancesParts.h"
#include "Views.h"
#include "WeatherGlancesParts.h"
#include "WeatherService.h"

#include <gtest/gtest.h>

namespace {
// Every appearance here reads the GSettings memory backend, never the machine's desktop.
class MemorySettings : public testing::Environment {
public:
    void SetUp() override { qputenv("GSETTINGS_BACKEND", "memory"); }
};
const auto *const memorySettings = testing::AddGlobalTestEnvironment(new MemorySettings);

QUrl view(const char *folder, const char *name)
{
    return Views::url(QString::fromLatin1(folder), QString::fromLatin1(name));
}

QList<QUrl> bodies(const GlancesParts &parts, GlancesSlot slot)
{
    return parts.bodies(int(slot));
}

// A model a fake part samples: counts its watchers.
struct FakeWatched : Watchable {
    int watchers = 0;
    WatchToken watch() override
    {
        ++watchers;
        return WatchToken([this] { --watchers; });
    }
};

// The models the screen's parts watch, over fakes, with the parts as their features declare them.
struct Screen {
    ManualScheduler time;
    FakeSystemCounters counters;
    FakeHttpClient http;
    SystemMonitor monitor{counters, time, time};
    WeatherService weather{
        http, {QUrl("http://geo.test"), QUrl("http://fallback.test"), QUrl("http://forecast.test")}, time, time};
    GlancesParts parts{
        {gaugesPart(monitor), weatherCardPart(weather), togglesCardPart(), networkPart(monitor), batteryPart()}};
    std::unique_ptr<GlancesViewModel> glances = std::make_unique<GlancesViewModel>(&parts);
};
}

TEST(GlancesViewModel, WatchesEachServiceOnceWhileShownAndLetsGoHiddenOrDestroyed)
{
    Screen f;
    EXPECT_EQ(f.monitor.watchers(), 0);
    EXPECT_EQ(f.weather.watchers(), 0);
    EXPECT_FALSE(f.glances->isWatching());

    for (int visit = 0; visit < 2; ++visit) {
        f.glances->setShown(true);
        f.glances->setShown(true);
        // The gauges and the network sample one monitor: one claim.
        EXPECT_EQ(f.monitor.watchers(), 1);
        EXPECT_EQ(f.weather.watchers(), 1);
        EXPECT_TRUE(f.monitor.isSampling());
        EXPECT_TRUE(f.glances->isWatching());
        f.glances->setShown(false);
        EXPECT_EQ(f.monitor.watchers(), 0);
        EXPECT_EQ(f.weather.watchers(), 0);
        EXPECT_FALSE(f.monitor.isSampling());
        EXPECT_FALSE(f.weather.isTimerRunning());
    }

    // Another watcher (the dashboard) keeps its own claim.
    WatchToken dashboard = f.monitor.watch();
    f.glances->setShown(true);
    EXPECT_EQ(f.monitor.watchers(), 2);
    // Gone without a hide: both claims of the view end with it.
    f.glances.reset();
    EXPECT_EQ(f.monitor.watchers(), 1);
    EXPECT_EQ(f.weather.watchers(), 0);
    dashboard.reset();
    EXPECT_EQ(f.time.pendingCount(), 0);
}

// The screen holds the registered parts alone, each in its slot in its order; what they sample
// is watched only while shown; a feature the catalog lacks (parked) shows no part of it.
TEST(GlancesViewModel, ShowsExactlyThePartsTheCatalogRegistered)
{
    {
        FakeWatched sampled;
        FakeWatched other;
        const QUrl a = view("notes", "NotesTile"), b = view("plan", "TodoTile"), c = view("pomodoro", "PomodoroTile");
        QStringList log;
        Log::setSinkForTesting([&log](const QString &line) { log << line; });
        GlancesParts parts({{QStringLiteral("second"), GlancesSlot::Cards, 1, a, &sampled},
                            {QStringLiteral("first"), GlancesSlot::Cards, 0, b, &other},
                            {QStringLiteral("end"), GlancesSlot::StripTrailing, 0, c, &sampled},
                            {QStringLiteral("first"), GlancesSlot::Gauges, 0, c, nullptr}});
        Log::setSinkForTesting({});
        EXPECT_EQ(parts.ids(), QStringList({"second", "first", "end"}));
        EXPECT_EQ(log, QStringList{"Halyn: glances part \"first\" registered twice; the first is kept"});
        EXPECT_EQ(bodies(parts, GlancesSlot::Cards), QList<QUrl>({b, a})) << "by order, not registration";
        EXPECT_EQ(bodies(parts, GlancesSlot::StripTrailing), QList<QUrl>({c}));
        EXPECT_TRUE(bodies(parts, GlancesSlot::Gauges).isEmpty());
        EXPECT_TRUE(bodies(parts, GlancesSlot::StripLeading).isEmpty());
        EXPECT_TRUE(parts.bodies(-1).isEmpty());
        EXPECT_EQ(parts.find(QStringLiteral("first"))->body, b);
        EXPECT_EQ(parts.find(QStringLiteral("none")), nullptr);

        GlancesViewModel glances(&parts);
        EXPECT_EQ(sampled.watchers, 0);
        glances.setShown(true);
        EXPECT_EQ(sampled.watchers, 1) << "two parts, one model: one claim";
        EXPECT_EQ(other.watchers, 1);
        glances.setShown(false);
        EXPECT_EQ(sampled.watchers, 0);
        EXPECT_EQ(other.watchers, 0);
    }

    // The program's catalog: every part where its feature is.
    ManualScheduler time;
    CatalogFeatures features(time);
    const auto &program = features.get<GlancesParts>();
    EXPECT_EQ(program.ids(), QStringList({"gauges", "weather", "toggles", "network", "battery"}));
    EXPECT_EQ(bodies(program, GlancesSlot::Gauges), QList<QUrl>({view("systemmonitor", "GlancesGauges")}));
    EXPECT_EQ(bodies(program, GlancesSlot::Cards),
              QList<QUrl>({view("weather", "GlancesWeatherView"), view("toggles", "GlancesTogglesCard")}));
    EXPECT_EQ(bodies(program, GlancesSlot::StripLeading), QList<QUrl>({view("systemmonitor", "GlancesNetStrip")}));
    EXPECT_EQ(bodies(program, GlancesSlot::StripTrailing), QList<QUrl>({view("power", "GlancesBattery")}));
    auto &monitor = features.get<SystemMonitor>();
    auto &weather = features.get<WeatherService>();
    EXPECT_EQ(program.watched(), QList<Watchable *>({&monitor, &weather})) << "the monitor, then the weather";

    // Without the system monitor and the switches: no gauges, no network, no switches card, and
    // the monitor is never watched.
    FeatureSet parked;
    parked.park({QStringLiteral("SystemMonitor"), QStringLiteral("QuickToggles")});
    parked.share(&features.settings);
    parked.share(&features.activities);
    FeatureCatalog::build(parked, FeatureContext{features.settings, features.activities, time, time},
                          features.layers.layers());
    GlancesParts &without = *parked.get<GlancesParts>();
    EXPECT_EQ(without.ids(), QStringList({"weather", "battery"}));
    EXPECT_TRUE(bodies(without, GlancesSlot::Gauges).isEmpty());
    EXPECT_TRUE(bodies(without, GlancesSlot::StripLeading).isEmpty());
    GlancesViewModel glances(&without);
    glances.setShown(true);
    EXPECT_EQ(parked.get<WeatherService>()->watchers(), 1);
    EXPECT_EQ(without.watched().size(), 1);
}
