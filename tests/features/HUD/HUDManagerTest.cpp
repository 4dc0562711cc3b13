/*
 * Drives the HUD manager with fake system levels and a clock that moves only when a test advances
 * it, then reads the outcome as notices held by a live activity coordinator. A typical test sets a
 * volume or brightness, advances the scheduler and looks a notice up by its id. Manager and
 * coordinator share one scheduler, so a single advance moves both the settling second and the
 * expiry of notices. Level changes flash only after a start and that second, while plug and
 * screenshot events flash without a start. The last two tests call the HUDFlashes helpers
 * directly.
 */
#include "CatalogFeatures.h"
#include "FakeSystemLevels.h"
#include "FakeThumbnailer.h"
#include "HUDFlashes.h"
#include "HUDManager.h"
#include "HUDThumbnail.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "PowerMonitor.h"
#include "FakeUPowerClient.h"
#include "ShelfManager.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cmath>
#include <limits>

namespace {
// The real power monitor over a fake UPower: send() plugs or unplugs the machine at a percent.
class PlugEvents {
public:
    PlugEvents()
    {
        // Both devices exist before start(), so the monitor begins unplugged at 50 percent and a
        // later send() with true is a real change.
        upower.set(FakeUPowerClient::batteryPath, FakeUPowerClient::battery(50, 2));
        upower.set(FakeUPowerClient::acPath, FakeUPowerClient::linePower(false));
        monitor.start();
    }
    void send(int percent, bool pluggedIn)
    {
        // The percentage goes first, so that a notice raised by the plug change carries the new
        // number: send(42, true) must show 42%, not the earlier 50%.
        upower.change(FakeUPowerClient::batteryPath, {{QStringLiteral("Percentage"), double(percent)}});
        upower.change(FakeUPowerClient::acPath, {{QStringLiteral("Online"), pluggedIn}});
    }
    // The monitor is built on references to these two, so they are declared before it and
    // destroyed after it.
    FakeUPowerClient upower;
    FakeKeepAwakeLock lock;
    PowerMonitor monitor{upower, lock};
};

// The program's shelf over fakes: a capture it ingests sends the thumbnail the test answers with.
class ShelfEvents {
public:
    // A QTemporaryFile has no file name until it is opened, and send() needs the name.
    ShelfEvents() { file.open(); }
    void send(const QImage &thumbnail)
    {
        shelf.ingestCapture(file.fileName());
        FakeThumbnailer &thumbnails = set.layers.thumbnailer;
        // The newest request is the one this capture made; after a first capture that is index 0.
        thumbnails.answer(int(thumbnails.requests.size()) - 1, thumbnail);
    }
    QTemporaryFile file;
    // This clock is separate from the fixture's, so advancing the fixture's does not move the
    // shelf.
    ManualScheduler scheduler;
    CatalogFeatures set{scheduler};
    ShelfManager &shelf = set.get<ShelfManager>();
};

}

namespace hudmanager_tests {
using Manager = ::HUDManager;

// The fixture takes the name of the class it tests and hides it in this namespace; Manager is the
// way to reach the real one.
class HUDManager : public ::testing::Test {
protected:
    // The manager member already exists when this runs, but it has not been started, so the 0.5
    // raises no notice.
    HUDManager() { levels.setVolume(OutputVolume{0.5f, false}); }

    // The one notice with this id, or nothing.
    std::optional<LiveActivity> shown(const QString &id) const
    {
        // The match is returned as a copy, so a test can go on reading it after the notice has
        // expired.
        for (const LiveActivity &a : coordinator.activities())
            if (a.id == id)
                return a;
        return std::nullopt;
    }
    std::optional<LiveActivity> volumeNotice() const { return shown(QStringLiteral("hud.volume")); }
    void startAndSettle()
    {
        hud.startSystemHUD();
        // Advancing by exactly the settling time is enough: the next change already counts.
        scheduler.advance(Manager::settlingTime);
    }

    ManualScheduler scheduler;
    LiveActivityCoordinator coordinator{scheduler};
    FakeSystemLevels levels;
    // The two null arguments are the power monitor and the shelf, so this manager reacts to levels
    // only.
    Manager hud{&coordinator, levels, nullptr, nullptr, scheduler, scheduler};
};

TEST_F(HUDManager, ChangesInTheFirstSecondAfterEveryStartAreRecordedWithoutANotice)
{
    EXPECT_FALSE(hud.isPolling());
    levels.setVolume(OutputVolume{0.6f, false});
    EXPECT_FALSE(volumeNotice()) << "nothing flashes before the first start";

    hud.startSystemHUD();
    scheduler.advance(0.5);
    levels.setVolume(OutputVolume{0.7f, false});
    // This is 0.99 seconds after the start, so both the 0.7 and the muted 0.8 are absorbed.
    scheduler.advance(0.49);
    levels.setVolume(OutputVolume{0.8f, true});
    EXPECT_FALSE(volumeNotice());

    scheduler.advance(0.01);
    levels.setVolume(OutputVolume{0.8f, true});
    EXPECT_FALSE(volumeNotice()) << "the absorbed reading is the baseline";
    levels.setVolume(OutputVolume{0.9f, true});
    EXPECT_TRUE(volumeNotice()) << "a change right after the settling second flashes at once";

    // Asleep: nothing is watched; a wake takes a fresh baseline and settles again.
    scheduler.advance(5);
    // The notice for 0.9 has had five seconds to run out, so the checks below see only what the
    // second start causes.
    hud.stopSystemHUD();
    levels.setVolume(OutputVolume{0.2f, false});
    hud.startSystemHUD();
    hud.startSystemHUD(); // already running: no second watch, no new settling second
    levels.setVolume(OutputVolume{0.3f, false});
    scheduler.advance(0.99);
    EXPECT_FALSE(volumeNotice());
    scheduler.advance(0.01);
    levels.setVolume(OutputVolume{0.4f, false});
    EXPECT_EQ(coordinator.count(), 1);
}

TEST_F(HUDManager, OnlyAChangeOfMoreThanAThousandthOrAMuteFlipFlashes)
{
    struct Case {
        OutputVolume to;
        bool flashes;
    };
    // Measured from 0.5, a step of 0.0009 stays quiet in either direction, while 0.0015 and 0.002
    // flash. The exact thousandth is not tried. The last case keeps the level and flips only the
    // mute.
    const std::vector<Case> cases = {
        {{0.5f, false}, false},   {{0.5009f, false}, false}, {{0.4991f, false}, false},
        {{0.5015f, false}, true}, {{0.498f, false}, true},   {{0.5f, true}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.level << (c.to.muted ? " muted" : ""));
        // Set while the HUD is stopped, so each case is compared with 0.5 and not with the
        // previous case's value.
        levels.setVolume(OutputVolume{0.5f, false});
        startAndSettle();
        levels.setVolume(c.to);
        EXPECT_EQ(volumeNotice().has_value(), c.flashes);
        hud.stopSystemHUD();
        // A notice left over from this case would make the next one look as if it had flashed.
        coordinator.remove(QStringLiteral("hud.volume"));
    }
}

TEST_F(HUDManager, AFirstReadingAfterAnUnknownOutputIsABaselineNotAChange)
{
    // No output when the HUD starts (the sound server is not reached yet).
    levels.setVolume(std::nullopt);
    startAndSettle();
    // The settling second is over, so only the lack of an earlier value keeps this reading quiet.
    levels.setVolume(OutputVolume{0.3f, true});
    EXPECT_FALSE(volumeNotice()) << "a mute state first learnt is no flip";

    levels.setVolume(OutputVolume{0.3f, false});
    ASSERT_TRUE(volumeNotice()) << "a real flip afterwards flashes";
}

TEST_F(HUDManager, AMissingReadingKeepsTheOldValues)
{
    startAndSettle();
    levels.setVolume(std::nullopt); // switched to an output without a volume
    levels.setVolume(OutputVolume{0.5005f, false});
    EXPECT_FALSE(volumeNotice()) << "compared with the kept 0.5, not with nothing";
    levels.setVolume(std::nullopt);
    // The level equals the last one read, so the mute flip alone must cause the notice.
    levels.setVolume(OutputVolume{0.5005f, true});
    EXPECT_TRUE(volumeNotice()) << "the kept mute state still counts";

    coordinator.remove(QStringLiteral("hud.volume"));
    levels.backlightPresent = true;
    levels.currentBrightness = 0.4f;
    // The restart makes 0.4 the brightness baseline, taken in during the settling second.
    hud.stopSystemHUD();
    startAndSettle();
    levels.currentBrightness = std::nullopt;
    // Brightness is polled, so time must pass for the missing value to be read at all.
    scheduler.advance(0.3);
    levels.currentBrightness = 0.4005f;
    scheduler.advance(0.3);
    EXPECT_FALSE(shown(QStringLiteral("hud.brightness")));
    levels.currentBrightness = 0.6f;
    scheduler.advance(Manager::levelPollInterval);
    EXPECT_TRUE(shown(QStringLiteral("hud.brightness")));
}

TEST_F(HUDManager, VolumeNoticeShowsTheSpeakerAndTheLevel)
{
    struct Case {
        OutputVolume to;
        QStringList icon;
        bool dimmed;
        double level;
        double fill;
    };
    // The bar is 44 wide when full and never under 3: 0.25 gives 11, muted or zero gives 3. A
    // level of 1.3 is passed on as it is, but its bar stops at 44.
    const std::vector<Case> cases = {
        {{0.25f, false}, HUDFlashes::speakerWithWaves(), false, 0.25, 11},
        {{0.25f, true}, HUDFlashes::silentSpeaker(), true, 0, 3}, // muted: empty bar at any level
        {{0.0f, false}, HUDFlashes::silentSpeaker(), true, 0, 3}, // down to nothing without muting
        {{1.3f, false}, HUDFlashes::speakerWithWaves(), false, 1.3, 44},
    };
    // The HUD settles once and each case is a change from the one before, starting from 0.5, so
    // the order of the cases matters.
    startAndSettle();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.level << (c.to.muted ? " muted" : ""));
        levels.setVolume(c.to);
        const auto notice = volumeNotice();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->priority, 96);
        EXPECT_EQ(notice->wingWidth, 78);
        EXPECT_FALSE(notice->onTap);
        EXPECT_EQ(notice->leading.source, QUrl(QStringLiteral("qrc:/qt/qml/Halyn/Ui/hud/LevelHUDLeading.qml")));
        EXPECT_EQ(notice->leading.properties.value(QStringLiteral("paths")).toStringList(), c.icon);
        EXPECT_EQ(notice->leading.properties.value(QStringLiteral("dimmed")).toBool(), c.dimmed);
        // The level starts as a float, so 1.3 is not exact once it is a double.
        EXPECT_NEAR(notice->trailing.properties.value(QStringLiteral("level")).toDouble(), c.level, 1e-6);
        EXPECT_NEAR(notice->trailing.properties.value(QStringLiteral("fill")).toDouble(), c.fill, 1e-4);
    }
}

TEST_F(HUDManager, RepeatedFlashesKeepOneNoticeThatFollowsTheLevelAndEndsAfterTheLast)
{
    startAndSettle();
    for (float level : {0.55f, 0.6f, 0.65f}) {
        levels.setVolume(OutputVolume{level, false});
        scheduler.advance(0.5);
    }
    ASSERT_EQ(coordinator.count(), 1);
    EXPECT_NEAR(volumeNotice()->trailing.properties.value(QStringLiteral("level")).toDouble(), 0.65, 1e-6);
    // The last flash was 0.5 seconds ago, so this stops 0.01 before its end. Counted from the
    // first flash, the notice would already be gone.
    scheduler.advance(Manager::levelShownFor - 0.5 - 0.01);
    EXPECT_TRUE(volumeNotice());
    scheduler.advance(0.02);
    EXPECT_FALSE(volumeNotice());
}

TEST_F(HUDManager, BrightnessIsPolledOnlyWhileABacklightExistsAndNothingTicksOtherwise)
{
    // No backlight: after start nothing at all is scheduled; volume comes as events.
    hud.startSystemHUD();
    // Polling here means the HUD is running, even with no timer behind it.
    EXPECT_TRUE(hud.isPolling());
    EXPECT_FALSE(hud.isPollingBrightness());
    // Nothing is pending straight after the start, so the settling second is not a scheduled job
    // either.
    EXPECT_EQ(scheduler.pendingCount(), 0);
    scheduler.advance(60);
    EXPECT_EQ(levels.brightnessReads, 0);
    hud.stopSystemHUD();

    // A backlight that cannot be read at first: its first value after settling flashes once.
    levels.backlightPresent = true;
    hud.startSystemHUD();
    EXPECT_TRUE(hud.isPollingBrightness());
    scheduler.advance(1.2);
    EXPECT_GE(levels.brightnessReads, 8);
    // Unlike volume, a brightness first learnt after settling counts as a change.
    levels.currentBrightness = 0.7f;
    scheduler.advance(Manager::levelPollInterval);
    const auto notice = shown(QStringLiteral("hud.brightness"));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->priority, 96);
    EXPECT_EQ(notice->leading.properties.value(QStringLiteral("paths")).toStringList(), HUDFlashes::sun());
    EXPECT_FALSE(notice->leading.properties.value(QStringLiteral("dimmed")).toBool());
    EXPECT_NEAR(notice->trailing.properties.value(QStringLiteral("fill")).toDouble(), 44 * 0.7, 1e-4);
    // The polls go on reading the same 0.7, which must not renew the notice.
    scheduler.advance(Manager::levelShownFor + 0.1);
    EXPECT_FALSE(shown(QStringLiteral("hud.brightness"))) << "flashed once, not on every poll";

    hud.stopSystemHUD();
    EXPECT_FALSE(hud.isPollingBrightness());
    const int reads = levels.brightnessReads;
    scheduler.advance(10);
    EXPECT_EQ(levels.brightnessReads, reads);
    EXPECT_EQ(scheduler.pendingCount(), 0);
}

TEST_F(HUDManager, PlugAndScreenshotEventsFlashWhileAsleepToo)
{
    PlugEvents power;
    ShelfEvents shelf;
    // This second manager shares the coordinator and is never started. It is declared after its
    // two sources, so it is destroyed before them.
    Manager bound{&coordinator, levels, &power.monitor, &shelf.shelf, scheduler, scheduler};

    power.send(42, true);
    auto battery = shown(QStringLiteral("hud.battery"));
    ASSERT_TRUE(battery);
    EXPECT_EQ(battery->priority, 90);
    EXPECT_EQ(battery->wingWidth, 78);
    EXPECT_EQ(battery->leading.properties.value(QStringLiteral("symbol")).toString(), QStringLiteral("bolt.fill"));
    EXPECT_EQ(battery->trailing.properties.value(QStringLiteral("text")).toString(), QStringLiteral("42%"));
    EXPECT_TRUE(battery->trailing.properties.value(QStringLiteral("pluggedIn")).toBool());

    shelf.send(QImage());
    const auto screenshot = shown(QStringLiteral("hud.screenshot"));
    ASSERT_TRUE(screenshot);
    EXPECT_EQ(screenshot->priority, 95);
    // The thumbnail travels as a plain QObject pointer; the cast gives null if it is of another
    // type.
    auto *holder = qobject_cast<HUDThumbnail *>(
        screenshot->leading.properties.value(QStringLiteral("thumbnail")).value<QObject *>());
    ASSERT_TRUE(holder);
    EXPECT_TRUE(holder->isNull()) << "no thumbnail: the camera symbol";
    EXPECT_EQ(coordinator.current()->id, QStringLiteral("hud.screenshot")) << "ordered by priority";

    scheduler.advance(Manager::batteryShownFor + 0.01);
    EXPECT_FALSE(shown(QStringLiteral("hud.battery")));
    EXPECT_TRUE(shown(QStringLiteral("hud.screenshot")));
    // Together with the advance above this comes to the screenshot's time plus 0.01.
    scheduler.advance(Manager::screenshotShownFor - Manager::batteryShownFor);
    EXPECT_EQ(coordinator.count(), 0);
}

TEST_F(HUDManager, LevelBarFill)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The width is 44 times the level, held between 3 and 44: 0.1 gives 4.4, while 0.05 would give
    // 2.2 and is raised to 3. NaN must end at the minimum too.
    const std::vector<std::pair<double, double>> cases = {
        {1.0, 44}, {1.5, 44}, {0.5, 22}, {0.25, 11}, {0.1, 4.4}, {0.05, 3}, {0.0, 3}, {-0.3, 3}, {nan, 3},
    };
    for (const auto &[level, width] : cases)
        EXPECT_NEAR(HUDFlashes::levelBarFill(level), width, 1e-9) << level;
}

TEST_F(HUDManager, BatterySymbolBands)
{
    // Each band is tried at its lowest percent and one below: 85, 60, 35 and 12. Plugged in, the
    // bolt wins at any percent.
    const std::vector<std::tuple<int, bool, const char *>> cases = {
        {100, false, "battery.100"}, {85, false, "battery.100"}, {84, false, "battery.75"}, {60, false, "battery.75"},
        {59, false, "battery.50"},   {35, false, "battery.50"},  {34, false, "battery.25"}, {12, false, "battery.25"},
        {11, false, "battery.0"},    {0, false, "battery.0"},    {5, true, "bolt.fill"},    {100, true, "bolt.fill"},
    };
    for (const auto &[percent, plugged, symbol] : cases)
        EXPECT_EQ(HUDFlashes::batterySymbol(percent, plugged), QString::fromLatin1(symbol)) << percent << plugged;
    EXPECT_EQ(HUDFlashes::percentText(100), QStringLiteral("100%"));
}

}
