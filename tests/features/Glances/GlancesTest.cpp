// GIO first: its headers use names that Qt defines as macros.
#include <gio/gio.h>

#include "DesktopAppearance.h"
#include "DesktopSettingsFixture.h"
#include "DisplayTuning.h"
#include "FakeHttpClient.h"
#include "FakePaneLauncher.h"
#include "FakeProcessRunner.h"
#include "FakeSystemCounters.h"
#include "FakeSystemLevels.h"
#include "FakeUPowerClient.h"
#include "GlancesToggles.h"
#include "GlancesViewModel.h"
#include "GlancesWeatherCard.h"
#include "ManualScheduler.h"
#include "PowerMonitor.h"
#include "QuickToggles.h"
#include "SystemMonitor.h"
#include "WeatherService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr int waitMs = 5000;
constexpr quint64 GiB = 1024ull * 1024 * 1024;
const QString nightLightSchema = QStringLiteral("org.gnome.settings-daemon.plugins.color");

const auto *const settingsEnvironment = testing::AddGlobalTestEnvironment(new DesktopSettingsEnvironment);

void setString(const char *schema, const char *key, const char *value)
{
    GSettings *settings = g_settings_new(schema);
    g_settings_set_string(settings, key, value);
    g_object_unref(settings);
}

void setBool(const char *schema, const char *key, bool value)
{
    GSettings *settings = g_settings_new(schema);
    g_settings_set_boolean(settings, key, value);
    g_object_unref(settings);
}

// Back to the schemas' defaults, so no test sees another's settings.
void resetSettings()
{
    setString("org.gnome.desktop.interface", "color-scheme", "default");
    setBool(nightLightSchema.toUtf8().constData(), "night-light-enabled", false);
    setBool("org.nemo.desktop", "show-desktop-icons", true);
    QTest::qWait(0);
}

// The desktop switches over the memory backend: the interface key (no portal), night light,
// and a desktop-icons switch when asked for.
struct Desktop : DesktopToggles {
    explicit Desktop(bool withIcons = false, const QString &tuningSchema = nightLightSchema)
        : DesktopToggles(withIcons ? QList<DesktopIcons::Candidate>{{QStringLiteral("org.nemo.desktop"),
                                                                     QStringLiteral("show-desktop-icons")}}
                                   : QList<DesktopIcons::Candidate>{}),
          tuning(tuningSchema, &appearance)
    {}
    ~Desktop() { resetSettings(); }
    DisplayTuning tuning;
};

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

class PinnedLocale {
public:
    explicit PinnedLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~PinnedLocale() { QLocale::setDefault(m_old); }

private:
    QLocale m_old;
};
}

// ---- The weather card ----

TEST(GlancesWeatherCard, SkyAndSunFollowTheWeatherCode)
{
    struct Case {
        std::optional<int> code;
        QColor first;
        double sun;
    };
    const QColor clear(59, 110, 168), grey(74, 85, 104), snow(74, 90, 120), storm(46, 42, 64), other(58, 74, 99);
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
        SCOPED_TRACE(c.code ? *c.code : -1000);
        EXPECT_EQ(GlancesWeatherCard::skyColors(c.code)[0], c.first);
        EXPECT_DOUBLE_EQ(GlancesWeatherCard::sunOpacity(c.code), c.sun);
    }
    EXPECT_EQ(GlancesWeatherCard::skyColors(95)[2], QColor(15, 12, 28));

    GlancesWeatherCard card;
    EXPECT_EQ(card.skyColorList(), QList<QColor>({clear, QColor(41, 71, 111), QColor(22, 36, 58)}));
    card.setReading(reading(45));
    EXPECT_EQ(card.skyColorList()[0], grey);
    EXPECT_DOUBLE_EQ(card.sunOpacityValue(), 0.18);
}

TEST(GlancesWeatherCard, CloudDriftsWithTheClockAndRestsUnderReduceMotion)
{
    EXPECT_DOUBLE_EQ(GlancesWeatherCard::cloudX(0, false), -18);
    EXPECT_NEAR(GlancesWeatherCard::cloudX(7 * M_PI / 2, false), -12, 1e-9);
    EXPECT_NEAR(GlancesWeatherCard::cloudX(7 * 3 * M_PI / 2, false), -24, 1e-9);
    // A real time since 2001 stays within the drift.
    const double x = GlancesWeatherCard::cloudX(819'000'000.37, false);
    EXPECT_GE(x, -24);
    EXPECT_LE(x, -12);
    for (double t : {0.0, 7 * M_PI / 2, 819'000'000.37, std::nan("")})
        EXPECT_DOUBLE_EQ(GlancesWeatherCard::cloudX(t, true), -18);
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
        EXPECT_EQ(card.forecastBarList().size(), c.forecast  ? c.weather->hourly.size()
                                                 : c.weather ? c.weather->hourly.size()
                                                             : 0);
    }
}

TEST(GlancesWeatherCard, TheChartShowsOnlyWhenItFitsAndTakesOnlyAWeatherValue)
{
    // The rest of the content and the chart (5 apart, 20 high) must fit the height.
    EXPECT_TRUE(GlancesWeatherCard::fitsForecast(100, 75));
    EXPECT_FALSE(GlancesWeatherCard::fitsForecast(99.5, 75));
    EXPECT_FALSE(GlancesWeatherCard::fitsForecast(0, 0));

    GlancesWeatherCard card;
    QSignalSpy changed(&card, &GlancesWeatherCard::cardChanged);
    card.setWeather(QVariant::fromValue(reading(0)));
    EXPECT_TRUE(card.hasReading());
    card.setWeather(QVariant::fromValue(reading(0)));
    EXPECT_EQ(changed.count(), 1);
    card.setWeather(QVariant(42));
    EXPECT_FALSE(card.hasReading());
    card.setWeather(QVariant());
    EXPECT_FALSE(card.hasReading());
    EXPECT_EQ(changed.count(), 2);
}

// ---- The frame: gauges, strip, battery, lifecycle ----

TEST(GlancesViewModel, RatesInKilobytesBelowOneMegabyteAndMegabytesFromIt)
{
    const std::pair<double, QString> cases[] = {
        {0, "0 KB/s"},
        {512.4, "512 KB/s"},
        {1023.6, "1024 KB/s"},
        {1024, "1.0 MB/s"},
        {1536, "1.5 MB/s"},
        {-3, "0 KB/s"},
        {std::nan(""), "0 KB/s"},
        {std::numeric_limits<double>::infinity(), "0 KB/s"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(GlancesViewModel::fmtRate(value), text) << value;
}

TEST(GlancesViewModel, ChargeStateAndBatteryGroupOfTheComputersBattery)
{
    using S = DeviceChargeState;
    EXPECT_EQ(GlancesViewModel::macChargeState(50, true, true), S::charging);
    EXPECT_EQ(GlancesViewModel::macChargeState(100, true, false), S::charging);
    EXPECT_EQ(GlancesViewModel::macChargeState(100, false, true), S::full);
    EXPECT_EQ(GlancesViewModel::macChargeState(99, false, true), S::unknown);
    EXPECT_EQ(GlancesViewModel::macChargeState(100, false, false), S::discharging);

    using Group = GlancesViewModel::BatteryGroup;
    struct Case {
        const char *name;
        std::optional<int> percent;
        bool charging, onAC;
        std::optional<Group> group;
    };
    const Case cases[] = {
        {"no battery", std::nullopt, false, true, std::nullopt},
        {"on battery at 20 %", 20, false, false, Group{20, false, true, S::discharging}},
        {"on battery at 21 %", 21, false, false, Group{21, false, false, S::discharging}},
        {"charging at 5 %", 5, true, true, Group{5, true, true, S::charging}},
        {"on AC at 100 %", 100, false, true, Group{100, true, false, S::full}},
        {"on AC at 80 %", 80, false, true, Group{80, true, false, S::unknown}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GlancesViewModel::batteryGroup(c.percent, c.charging, c.onAC), c.group);
    }

    // The view model follows the power monitor: no battery, no group; a low battery appears live.
    FakeUPowerClient upower;
    FakeKeepAwakeLock lock;
    PowerMonitor power{upower, lock};
    power.start();
    ManualScheduler time;
    GlancesViewModel glances(nullptr, nullptr, &power, nullptr, time);
    EXPECT_FALSE(glances.hasBattery());
    QSignalSpy battery(&glances, &GlancesViewModel::batteryChanged);
    upower.set(FakeUPowerClient::batteryPath, FakeUPowerClient::battery(15, 2));
    upower.set(FakeUPowerClient::acPath, FakeUPowerClient::linePower(false));
    EXPECT_GE(battery.count(), 1);
    EXPECT_TRUE(glances.hasBattery());
    EXPECT_EQ(glances.batteryPercent(), 15);
    EXPECT_TRUE(glances.batteryLow());
    EXPECT_FALSE(glances.showsPlug());
}

TEST(GlancesViewModel, MemoryAndDiskDetailsInThePinnedLocale)
{
    {
        PinnedLocale english(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(GlancesViewModel::memoryDetail(0, 16 * GiB), std::nullopt);
        EXPECT_EQ(GlancesViewModel::memoryDetail(quint64(8.5 * GiB), 16 * GiB), "8.5 of 16 GB");
        EXPECT_EQ(GlancesViewModel::memoryDetail(512 * 1024 * 1024ull, 16 * GiB), "512 MB of 16 GB");
        // Counts beyond the signed range are capped, never read as negative.
        const auto huge = GlancesViewModel::memoryDetail(std::numeric_limits<quint64>::max(), 16 * GiB);
        ASSERT_TRUE(huge);
        EXPECT_TRUE(huge->endsWith(" of 16 GB")) << huge->toStdString();
        EXPECT_FALSE(huge->startsWith("0")) << huge->toStdString();

        EXPECT_EQ(GlancesViewModel::diskDetail(100, 0), std::nullopt);
        EXPECT_EQ(GlancesViewModel::diskDetail(100, -5), std::nullopt);
        EXPECT_EQ(GlancesViewModel::diskDetail(120'500'000'000, 500'000'000'000), "120.5 GB free");
        EXPECT_EQ(GlancesViewModel::diskDetail(-4096, 500'000'000'000), "0 MB free");
    }
    PinnedLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GlancesViewModel::memoryDetail(quint64(8.5 * GiB), 16 * GiB), "8,5 of 16 GB");
}

TEST(GlancesViewModel, SparklinesFromTwoDownloadValuesOnOneScale)
{
    const double nan = std::nan("");
    struct Case {
        const char *name;
        QList<double> down, up;
        std::optional<double> top;
    };
    const Case cases[] = {
        {"no values", {}, {}, std::nullopt},
        {"one value", {300}, {5, 6}, std::nullopt},
        {"a quiet link keeps a top of 1", {0.2, 0.5}, {}, 1.0},
        {"the download peak", {3, 7}, {2}, 7.0},
        {"the upload peak sets the scale", {3, 7}, {50, 1}, 50.0},
        {"unsound values are left out", {nan, 4, 9}, {nan}, 9.0},
        {"one sound value is no line", {nan, 4}, {8}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GlancesViewModel::sparkTop(c.down, c.up), c.top);
    }
    EXPECT_FALSE(GlancesViewModel::gaugeValue(std::nullopt).isValid());
    EXPECT_FALSE(GlancesViewModel::gaugeValue(nan).isValid());
    EXPECT_DOUBLE_EQ(GlancesViewModel::gaugeValue(0.25).toDouble(), 0.25);
    EXPECT_EQ(GlancesViewModel::finiteOnly({1, nan, 2, std::numeric_limits<double>::infinity()}),
              QList<double>({1, 2}));
}

namespace {
// The models the frame watches, over fakes, with the toggles card beside them.
struct Frame {
    Desktop desktop;
    ManualScheduler &time = desktop.time;
    FakeSystemCounters counters;
    FakeHttpClient http;
    SystemMonitor monitor{counters, time, time};
    WeatherService weather{
        http, {QUrl("http://geo.test"), QUrl("http://fallback.test"), QUrl("http://forecast.test")}, time, time};
    FakeUPowerClient upower;
    FakeKeepAwakeLock lock;
    PowerMonitor power{upower, lock};
    GlancesToggles toggles{desktop.toggles, desktop.tuning};
    std::unique_ptr<GlancesViewModel> glances =
        std::make_unique<GlancesViewModel>(&monitor, &weather, &power, &toggles, time);
};
}

TEST(GlancesViewModel, WatchesEachServiceOnceWhileShownAndLetsGoHiddenOrDestroyed)
{
    Frame f;
    EXPECT_EQ(f.monitor.watchers(), 0);
    EXPECT_EQ(f.weather.watchers(), 0);
    EXPECT_FALSE(f.glances->isRefreshingToggles());

    for (int visit = 0; visit < 2; ++visit) {
        f.glances->setShown(true);
        f.glances->setShown(true);
        EXPECT_EQ(f.monitor.watchers(), 1);
        EXPECT_EQ(f.weather.watchers(), 1);
        EXPECT_TRUE(f.monitor.isSampling());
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

TEST(GlancesViewModel, TheTogglesAreReadOnShowAndEveryTwoSecondsOnlyWhileShown)
{
    Frame f;
    const QByteArray schema = nightLightSchema.toUtf8();
    EXPECT_FALSE(f.toggles.nightLight());
    setBool(schema.constData(), "night-light-enabled", true);
    f.glances->setShown(true);
    EXPECT_TRUE(f.toggles.nightLight()); // read as it shows

    setBool(schema.constData(), "night-light-enabled", false);
    f.time.advance(GlancesViewModel::toggleRefreshInterval - 0.1);
    EXPECT_TRUE(f.toggles.nightLight());
    f.time.advance(0.1);
    EXPECT_FALSE(f.toggles.nightLight());

    f.glances->setShown(false);
    setBool(schema.constData(), "night-light-enabled", true);
    f.time.advance(GlancesViewModel::toggleRefreshInterval * 5);
    EXPECT_FALSE(f.toggles.nightLight());
    EXPECT_FALSE(f.glances->isRefreshingToggles());
}

TEST(GlancesViewModel, ReadingsOfZerosShowNoValuesRatherThanNonsense)
{
    Frame f;
    f.counters.cpuTicks = CpuTicks{0, 0};
    f.counters.memoryReading = MemoryReading{0, 0};
    f.counters.diskReading = DiskReading{0, 0};
    f.glances->setShown(true);
    f.time.advance(SystemMonitor::interval * 3);
    GlancesViewModel &g = *f.glances;
    EXPECT_FALSE(g.cpuFraction().isValid());
    EXPECT_DOUBLE_EQ(g.memoryFraction().toDouble(), 0);
    EXPECT_FALSE(g.memoryDetailValue().isValid());
    EXPECT_FALSE(g.diskDetailValue().isValid());
    EXPECT_EQ(g.downRate(), "0 KB/s");
    EXPECT_EQ(g.upRate(), "0 KB/s");
    EXPECT_FALSE(g.showsSparklines());

    // A sound reading then fills them, and each change is announced.
    QSignalSpy gauges(&g, &GlancesViewModel::gaugesChanged);
    QSignalSpy network(&g, &GlancesViewModel::networkChanged);
    f.counters.cpuTicks = CpuTicks{1000, 600};
    f.counters.memoryReading = MemoryReading{16 * GiB, 8 * GiB};
    f.counters.diskReading = DiskReading{500'000'000'000, 100'000'000'000};
    f.counters.interfaces = {{QStringLiteral("eth0"), {0, 0}}};
    f.time.advance(SystemMonitor::interval);
    f.counters.cpuTicks = CpuTicks{2000, 1100};
    f.counters.interfaces = {{QStringLiteral("eth0"), {2048 * 2, 1024 * 2}}};
    f.time.advance(SystemMonitor::interval);
    f.counters.interfaces = {{QStringLiteral("eth0"), {2048 * 4, 1024 * 4}}};
    f.time.advance(SystemMonitor::interval);
    EXPECT_GT(gauges.count(), 0);
    EXPECT_GT(network.count(), 0);
    EXPECT_NEAR(g.cpuFraction().toDouble(), 0.5, 1e-9);
    EXPECT_TRUE(g.memoryDetailValue().isValid());
    EXPECT_EQ(g.diskDetailValue().toString(),
              SystemMonitor::formatBytes(100'000'000'000, ByteCountStyle::File) + " free");
    EXPECT_EQ(g.downRate(), "2 KB/s");
    EXPECT_TRUE(g.showsSparklines());
}

// ---- The toggles card ----

TEST(GlancesToggles, RowsFollowWhatTheDesktopHas)
{
    using R = GlancesToggles::Row;
    EXPECT_EQ(GlancesToggles::rowsFor(false, true, false), QList<R>({R::DarkMode, R::NightLight}));
    EXPECT_EQ(GlancesToggles::rowsFor(false, false, false), QList<R>({R::DarkMode}));
    EXPECT_EQ(GlancesToggles::rowsFor(true, true, false), QList<R>({R::DarkMode, R::HideDesktopIcons, R::NightLight}));
    EXPECT_EQ(GlancesToggles::rowsFor(true, true, true),
              QList<R>({R::DarkMode, R::HideDesktopIcons, R::NightLight, R::TrueTone}));

    {
        Desktop gnome;
        GlancesToggles card(gnome.toggles, gnome.tuning);
        EXPECT_EQ(card.rows(), QList<R>({R::DarkMode, R::NightLight}));
        const QVariantMap dark = card.rowList().first().toMap();
        EXPECT_EQ(dark["label"].toString(), "Dark Mode");
        EXPECT_EQ(dark["help"].toString(), "Switch the desktop between light and dark appearance");
        EXPECT_FALSE(dark["icon"].toStringList().isEmpty());
    }
    Desktop nemo(true);
    GlancesToggles card(nemo.toggles, nemo.tuning);
    EXPECT_EQ(card.rows(), QList<R>({R::DarkMode, R::HideDesktopIcons, R::NightLight}));
    EXPECT_EQ(card.rowList()[1].toMap()["label"].toString(), "Hide Desktop Icons");
}

// The dark-mode hold is tested against a desktop portal (GlancesTogglesOnPortalTest.cpp): the
// memory backend answers a change before the write returns.

TEST(GlancesToggles, NightLightAndTrueToneShowWhatTheDesktopHoldsAfterAChange)
{
    {
        Desktop d;
        GlancesToggles card(d.toggles, d.tuning);
        card.write(GlancesToggles::NightLight, true);
        EXPECT_TRUE(card.nightLight());
        card.write(GlancesToggles::NightLight, false);
        EXPECT_FALSE(card.nightLight());
        // No ambient-light tuning on Linux: the switch springs back.
        QSignalSpy trueTone(&card, &GlancesToggles::trueToneChanged);
        card.write(GlancesToggles::TrueTone, true);
        EXPECT_FALSE(card.trueTone());
        EXPECT_EQ(trueTone.count(), 0);
    }
    // Without the night-light setting it reads off and stays off.
    Desktop bare(false, QStringLiteral("org.example.no-such-schema"));
    GlancesToggles card(bare.toggles, bare.tuning);
    card.write(GlancesToggles::NightLight, true);
    EXPECT_FALSE(card.nightLight());
}

// Under a bare window manager (openbox) nothing reads GNOME's keys: night light is left out and
// dark mode is listed unavailable with its reason; neither key is written and a key set dark
// elsewhere reads light. The rows follow the services as they come.
TEST(GlancesToggles, UnderABareWindowManagerNothingPretendsToApply)
{
    using R = GlancesToggles::Row;
    setString("org.gnome.desktop.interface", "color-scheme", "prefer-dark");
    Desktop bare;
    bare.appearance.assumeServices({});
    GlancesToggles card(bare.toggles, bare.tuning);
    EXPECT_EQ(card.rows(), QList<R>({R::DarkMode}));
    const QVariantMap dark = card.rowList().first().toMap();
    EXPECT_FALSE(dark["available"].toBool());
    EXPECT_EQ(dark["help"].toString(), "Unavailable: nothing on this desktop applies a dark style");
    EXPECT_FALSE(card.darkMode());

    card.write(R::DarkMode, false);
    card.write(R::NightLight, true);
    EXPECT_FALSE(card.nightLight());
    GSettings *iface = g_settings_new("org.gnome.desktop.interface");
    gchar *scheme = g_settings_get_string(iface, "color-scheme");
    EXPECT_STREQ(scheme, "prefer-dark");
    g_free(scheme);
    g_object_unref(iface);
    GSettings *color = g_settings_new(nightLightSchema.toUtf8().constData());
    EXPECT_FALSE(g_settings_get_boolean(color, "night-light-enabled"));
    g_object_unref(color);
    EXPECT_EQ(bare.tuning.nightLightNote(), "Unavailable: no colour service on this desktop applies night light");

    QSignalSpy rows(&card, &GlancesToggles::rowsChanged);
    bare.appearance.assumeServices({true, true, false});
    EXPECT_EQ(rows.count(), 2) << "the toggles' notice and the tuning's";
    EXPECT_EQ(card.rows(), QList<R>({R::DarkMode, R::NightLight}));
    EXPECT_TRUE(card.rowList().first().toMap()["available"].toBool());
    EXPECT_TRUE(card.darkMode());
    EXPECT_TRUE(bare.tuning.nightLightNote().isEmpty());
    card.write(R::NightLight, true);
    EXPECT_TRUE(card.nightLight());

    // KWin's name alone is no Night Color: it is asked for on the bus (GlancesTogglesOnPortalTest).
    bare.appearance.assumeServices({false, false, true});
    EXPECT_EQ(card.rows(), QList<R>({R::DarkMode}));
    EXPECT_EQ(bare.tuning.nightLightNote(), "Unavailable: no colour service on this desktop applies night light");
}

TEST(GlancesToggles, DesktopIconsShowTheAskedValueAndFollowTheSetting)
{
    Desktop d(true);
    GlancesToggles card(d.toggles, d.tuning);
    EXPECT_FALSE(card.iconsHidden());
    card.write(GlancesToggles::HideDesktopIcons, true);
    EXPECT_TRUE(card.iconsHidden());
    EXPECT_TRUE(d.toggles.desktopIconsHidden());
    // Changed elsewhere: the next refresh shows it.
    setBool("org.nemo.desktop", "show-desktop-icons", true);
    card.refresh();
    EXPECT_FALSE(card.iconsHidden());
}
