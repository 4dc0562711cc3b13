#include "AgentMonitor.h"
#include "FakePlatformLayers.h"
#include "FeatureCatalog.h"
#include "FeatureSet.h"
#include "LiveActivityCoordinator.h"
#include "Log.h"
#include "ManualScheduler.h"
#include "SettingsStore.h"
#include "UserDefaults.h"
#include "IntegrationsStore.h"
#include "LLMClient.h"
#include "QuickAIService.h"
#include "TimerManager.h"
#include "WeatherService.h"
#include "WindowSnapper.h"
#include "panel/HomeTiles.h"

#include <QSet>
#include <set>
#include <typeindex>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class FeatureCatalogTest : public testing::Test {
protected:
    void SetUp() override { build(features, fakes); }
    void build(FeatureSet &set, FakePlatformLayers &layers)
    {
        set.share(&settings);
        set.share(&activities);
        FeatureCatalog::build(set, FeatureContext{settings, activities, scheduler, scheduler}, layers.layers());
    }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    SettingsStore settings{defaults, dir.filePath(QStringLiteral("autostart.desktop"))};
    ManualScheduler scheduler;
    LiveActivityCoordinator activities{scheduler};
    FakePlatformLayers fakes{scheduler, dir.path()};
    FeatureSet features;
};
}

// Every object the set knows by type is one object of its own, found in C++ and in an engine
// the set was installed into; a feature added twice, or two types sharing one object, is caught.
TEST_F(FeatureCatalogTest, EveryFeatureIsBuiltOnceAndInstalledForTheViews)
{
    QQmlEngine engine;
    features.installInto(&engine);
    ASSERT_GT(features.shared().size(), 20u);
    QSet<QObject *> objects;
    std::set<std::type_index> types;
    for (const FeatureSet::Shared &entry : features.shared()) {
        const char *name = entry.object ? entry.object->metaObject()->className() : entry.type.name();
        ASSERT_NE(entry.object, nullptr) << name;
        EXPECT_TRUE(types.insert(entry.type).second) << name << " added twice";
        EXPECT_FALSE(objects.contains(entry.object)) << name << " shared under two types";
        objects.insert(entry.object);
        EXPECT_EQ(FeatureRegistry::of(&engine).installed(entry.type), entry.object) << name;
    }
    // Every feature with a lifecycle is one of them.
    for (AppFeature *feature : features.lifecycle())
        EXPECT_TRUE(objects.contains(dynamic_cast<QObject *>(feature)));
}

// At rest nothing ticks: with nothing to watch yet, no feature leaves a timer behind, not
// after launch and not after a wake. The one wake allowed is screen time's at the next local
// midnight (14 h away), when its "today" turns.
TEST_F(FeatureCatalogTest, NothingTicksAtRest)
{
    const auto atRest = [this] {
        EXPECT_LE(scheduler.pendingCount(), 1);
        EXPECT_GE(scheduler.nextDueIn().value_or(24 * 3600), 14 * 3600);
    };
    for (AppFeature *feature : features.lifecycle())
        feature->start();
    atRest();
    for (AppFeature *feature : features.lifecycle())
        feature->sleep();
    for (AppFeature *feature : features.lifecycle())
        feature->wake();
    atRest();
    for (AppFeature *feature : features.lifecycle())
        feature->flush();
}

// Snapping asks nothing on X11 (trusted from the start, so no re-check ticks); without an X11
// pointer it is unavailable and says why.
TEST_F(FeatureCatalogTest, SnappingIsTrustedOnX11AndUnavailableWithoutIt)
{
    WindowSnapper &snapper = *features.get<WindowSnapper>();
    snapper.start();
    EXPECT_TRUE(snapper.accessibilityTrusted());
    EXPECT_TRUE(snapper.isAvailable());
    EXPECT_EQ(scheduler.pendingCount(), 0);

    FakePlatformLayers noX11{scheduler, dir.filePath(QStringLiteral("other"))};
    noX11.pointer.available = false;
    FeatureSet other;
    build(other, noX11);
    QStringList log;
    Log::setSinkForTesting([&log](const QString &line) { log << line; });
    other.get<WindowSnapper>()->start();
    Log::setSinkForTesting({});
    EXPECT_FALSE(other.get<WindowSnapper>()->accessibilityTrusted());
    EXPECT_FALSE(other.get<WindowSnapper>()->isAvailable());
    EXPECT_EQ(log, QStringList{QStringLiteral("Halyn: window snapping needs an X11 session; it stays off")});
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

// Work that recurs every few seconds at rest runs on a thread kept between runs (the program's
// `recurring` runner), not the shared pool, which starts and ends a thread for each run.
TEST_F(FeatureCatalogTest, WorkThatRecursAtRestAsksForARunnerThatKeepsItsThread)
{
    EXPECT_EQ(fakes.recurringPeriods, std::vector<std::chrono::milliseconds>{AgentMonitor::refreshPeriod});
}

// The benchmark's way of pricing features at rest: parked ones are built (others may be built
// on them), but neither found, installed nor started; everything else is as ever.
TEST_F(FeatureCatalogTest, ParkedFeaturesAreBuiltButNeverSharedOrStarted)
{
    const QStringList names{QStringLiteral("TimerManager"), QStringLiteral("IntegrationsStore"),
                            QStringLiteral("LLMClient")};
    FeatureSet parked;
    parked.park(names);
    build(parked, fakes);
    EXPECT_EQ(parked.get<TimerManager>(), nullptr);
    EXPECT_EQ(parked.get<IntegrationsStore>(), nullptr);
    EXPECT_EQ(parked.get<LLMClient>(), nullptr);
    // Built on a parked one, and still there.
    EXPECT_NE(parked.get<QuickAIService>(), nullptr);
    // A parked feature offers the dashboard no tile; the others still do.
    EXPECT_EQ(parked.get<HomeTiles>()->find(QStringLiteral("pomodoro")), nullptr);
    EXPECT_NE(parked.get<HomeTiles>()->find(QStringLiteral("clock")), nullptr);
    EXPECT_NE(features.get<HomeTiles>()->find(QStringLiteral("pomodoro")), nullptr);
    EXPECT_EQ(parked.shared().size() + names.size(), features.shared().size());
    const auto className = [](AppFeature *f) {
        return QString::fromLatin1(dynamic_cast<QObject *>(f)->metaObject()->className());
    };
    size_t started = 0;
    for (AppFeature *feature : features.lifecycle())
        started += names.contains(className(feature)) ? 1 : 0;
    EXPECT_GT(started, 0u);
    EXPECT_EQ(parked.lifecycle().size() + started, features.lifecycle().size());
    for (AppFeature *feature : parked.lifecycle())
        EXPECT_FALSE(names.contains(className(feature))) << className(feature).toStdString();
}

// The benchmark's local server stands in for each of the weather's three services (the place,
// the fallback place, the forecast); without one the weather asks the build's hosts.
TEST_F(FeatureCatalogTest, WeatherAsksTheHostItIsGivenForEachOfItsServices)
{
    FakePlatformLayers local{scheduler, dir.filePath(QStringLiteral("local"))};
    local.weatherHost = QUrl(QStringLiteral("http://127.0.0.1:40123"));
    FeatureSet set;
    build(set, local);
    set.get<WeatherService>()->start();
    const auto asked = [&local](int index) {
        return local.http.sent().at(index).request.url.adjusted(QUrl::RemoveQuery).toString().toStdString();
    };
    ASSERT_EQ(local.http.sent().size(), 1);
    EXPECT_EQ(asked(0), "http://127.0.0.1:40123/");
    local.http.reply(0, FakeHttpClient::response(200, R"({"success": false})"));
    ASSERT_EQ(local.http.sent().size(), 2);
    EXPECT_EQ(asked(1), "http://127.0.0.1:40123/v1/ip/geo.json");
    local.http.reply(1, FakeHttpClient::response(200, R"({"latitude": "38.72", "longitude": "-9.14"})"));
    ASSERT_EQ(local.http.sent().size(), 3);
    EXPECT_EQ(asked(2), "http://127.0.0.1:40123/v1/forecast");

    features.get<WeatherService>()->start();
    ASSERT_EQ(fakes.http.sent().size(), 1);
    EXPECT_EQ(fakes.http.sent().at(0).request.url.host().toStdString(),
              WeatherService::Endpoints::standard().geolocation.host().toStdString());
}
