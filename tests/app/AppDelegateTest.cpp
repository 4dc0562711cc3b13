#include "AppFakes.h"
#include "AgentMonitor.h"
#include "AppDelegate.h"
#include "AppPaths.h"
#include "AppServices.h"
#include "CaptureService.h"
#include "ClipboardManager.h"
#include "DeviceBatteryManager.h"
#include "DownloadManager.h"
#include "DueAlertMonitor.h"
#include "FakeKeyGrabber.h"
#include "FakeMouseButtons.h"
#include "HUDManager.h"
#include "HotkeyManager.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "MeetingManager.h"
#include "MusicManager.h"
#include "NotchGeometry.h"
#include "NotchViewModel.h"
#include "PowerMonitor.h"
#include "ScreenChangeWatcher.h"
#include "SettingsStore.h"
#include "ShelfManager.h"
#include "SleepWakeEvents.h"
#include "TerminationSignals.h"
#include "TimerManager.h"
#include "UpdateChecker.h"
#include "UserDefaults.h"
#include "WindowSnapper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

using namespace AppFakes;

namespace {
class AppDelegateTest : public testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    void TearDown() override
    {
        delegate.reset();
        journal.clear();
    }

    // Builds the delegate; `firstLaunch` false marks the welcome as shown before.
    AppDelegate &make(bool firstLaunch = false)
    {
        defaults.setBool(QStringLiteral("hasLaunchedBefore"), !firstLaunch);
        delegate = std::make_unique<AppDelegate>(AppDelegate::Environment{
            services, services.scheduler, keys, termination, sleepWake, screens});
        // What main wires: leaving the loop runs the shutdown.
        QObject::connect(delegate.get(), &AppDelegate::terminateRequested, delegate.get(),
                         [this] { delegate->applicationWillTerminate(); });
        return *delegate;
    }
    AppDelegate &launch(bool firstLaunch = false)
    {
        make(firstLaunch).applicationDidFinishLaunching();
        journal.clear();
        return *delegate;
    }
    NotchViewModel *vm() const { return services.panels->firstViewModel(); }
    QStringList take()
    {
        QStringList taken = journal;
        journal.clear();
        return taken;
    }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    FakeServices services{defaults, dir.filePath(QStringLiteral("autostart/halyn.desktop"))};
    FakeKeyGrabber keys;
    FakeTermination termination;
    SleepWakeEvents sleepWake;
    ScreenChangeWatcher screens;
    std::unique_ptr<AppDelegate> delegate;
};
}

TEST_F(AppDelegateTest, BuildsThenLaunchesInOrder)
{
    make();
    EXPECT_EQ(take(), (QStringList{"make settings", "make music", "make power", "make updater", "make liveActivities"}));
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(take(), (QStringList{
                          "beginActivity: Halyn monitors media, clipboard and power state",
                          "make clipboard", "make shelf", "make snapper", "make capture", "make timer",
                          "make meetings", "make deviceBattery", "make agents", "make windowManager",
                          "windowManager.rebuild", "windowManager.snapPanelSource",
                          "music.start", "audio.warmUp", "shelf.load",
                          "shelf.startScreenshotWatcher", "power.start", "power.setKeepAwake(0)", "snapper.start",
                          "snapper.promptForAccessibilityIfNeeded(0)", "meetings.start", "make hud",
                          "hud.startSystemHUD", "make downloads", "downloads.start", "deviceBattery.start", "agents.start",
                          "approvalHook.writeScript", "make dueAlerts", "dueAlerts.start", "screenTime.start",
                          "make statusItem"}));
    EXPECT_EQ(keys.claims.size(), 2u);
    EXPECT_TRUE(termination.handler);
    EXPECT_EQ(delegate->snapper().windowManager(), services.panels->snapPanelSource());
    EXPECT_TRUE(delegate->hud().isPolling());
}

TEST_F(AppDelegateTest, HUDHearsPlugAndScreenshotEventsFromLaunchOnEvenWhileAsleep)
{
    launch();
    Q_EMIT sleepWake.systemWillSleep();
    take();
    Q_EMIT delegate->power().powerEvent({80, true});
    Q_EMIT delegate->shelf().screenshotEvent(QImage());
    Q_EMIT delegate->shelf().screenshotEvent(QImage(24, 17, QImage::Format_ARGB32));
    EXPECT_EQ(take(), (QStringList{"hud.flashBattery(80,1)", "hud.flashScreenshot(none)", "hud.flashScreenshot(image)"}));
}

TEST_F(AppDelegateTest, SettingsChangesAreDebouncedAndRebuildOnlyForAllDisplays)
{
    launch();
    SettingsStore &settings = delegate->settings();

    // Any other setting: re-applied once after 300 ms, no rebuild.
    settings.setClipboardLimit(100);
    settings.setKeepAwake(true);
    services.scheduler.advance(0.29);
    EXPECT_TRUE(take().isEmpty());
    services.scheduler.advance(0.01);
    EXPECT_EQ(take(), (QStringList{"power.setKeepAwake(1)"}));

    // Toggled twice within the window: one delivery, equal to the applied value, no rebuild.
    settings.setShowOnAllDisplays(true);
    services.scheduler.advance(0.2);
    settings.setShowOnAllDisplays(false);
    services.scheduler.advance(0.3);
    EXPECT_EQ(take(), (QStringList{"power.setKeepAwake(1)"}));

    // A real change of showOnAllDisplays rebuilds.
    settings.setShowOnAllDisplays(true);
    services.scheduler.advance(0.3);
    EXPECT_EQ(take(), (QStringList{"windowManager.rebuild", "power.setKeepAwake(1)"}));
}

TEST_F(AppDelegateTest, BurstOfScreenChangesRebuildsOnceASecondAfterTheLast)
{
    launch();
    for (int i = 0; i < 3; ++i) {
        Q_EMIT screens.screensChanged();
        services.scheduler.advance(0.3);
    }
    EXPECT_EQ(services.panels->rebuilds, 1) << "only the launch rebuild so far";
    services.scheduler.advance(0.69);
    EXPECT_EQ(services.panels->rebuilds, 1);
    services.scheduler.advance(0.01);
    EXPECT_EQ(services.panels->rebuilds, 2);
    services.scheduler.advance(5);
    EXPECT_EQ(services.panels->rebuilds, 2);
}

TEST_F(AppDelegateTest, SleepPausesPollersAndEachWakeResumesThemOnlySystemWakeRebuilds)
{
    launch();
    ASSERT_TRUE(delegate->agents().isTimerRunning());

    struct Case {
        const char *name;
        void (SleepWakeEvents::*sleep)();
        void (SleepWakeEvents::*wake)();
        bool rebuilds;
    };
    const Case cases[] = {
        {"screens", &SleepWakeEvents::screensDidSleep, &SleepWakeEvents::screensDidWake, false},
        {"system", &SleepWakeEvents::systemWillSleep, &SleepWakeEvents::systemDidWake, true},
    };
    for (const Case &c : cases) {
        const int rebuildsBefore = services.panels->rebuilds;
        Q_EMIT(sleepWake.*c.sleep)();
        Q_EMIT(sleepWake.*c.sleep)(); // a second sleep repeats the stops harmlessly
        EXPECT_EQ(take(), (QStringList{"hud.stopSystemHUD", "deviceBattery.stop", "downloads.stop",
                                       "hud.stopSystemHUD", "deviceBattery.stop", "downloads.stop"}))
            << c.name;
        EXPECT_FALSE(delegate->hud().isPolling()) << c.name;
        EXPECT_FALSE(delegate->agents().isTimerRunning()) << c.name;
        EXPECT_FALSE(delegate->dueAlerts().isTimerRunning()) << c.name;

        Q_EMIT(sleepWake.*c.wake)();
        EXPECT_EQ(take(), (QStringList{"hud.startSystemHUD", "agents.start", "dueAlerts.start", "deviceBattery.start",
                                       "downloads.start", "power.refresh"}))
            << c.name;
        EXPECT_TRUE(delegate->hud().isPolling()) << c.name;
        EXPECT_TRUE(delegate->agents().isTimerRunning()) << c.name;
        EXPECT_TRUE(delegate->dueAlerts().isTimerRunning()) << c.name;
        services.scheduler.advance(1.0);
        EXPECT_EQ(services.panels->rebuilds - rebuildsBefore, c.rebuilds ? 1 : 0) << c.name;
        take();
    }
}

TEST_F(AppDelegateTest, WelcomeOpensNowPlayingOnFirstLaunchOnly)
{
    launch(/*firstLaunch=*/true);
    EXPECT_TRUE(delegate->settings().hasLaunchedBefore());
    ASSERT_NE(vm(), nullptr);
    services.scheduler.advance(0.99);
    EXPECT_FALSE(vm()->isOpen());
    services.scheduler.advance(0.01);
    EXPECT_TRUE(vm()->isOpen());
    EXPECT_EQ(vm()->tab(), NotchTab::nowPlaying);
    EXPECT_EQ(services.panels->rebuilds, 1) << "setting the flag does not rebuild";
    services.scheduler.advance(6.99);
    EXPECT_TRUE(vm()->isOpen());
    services.scheduler.advance(0.01);
    EXPECT_FALSE(vm()->isOpen()) << "idle close 7 s later";

    // The next launch shows nothing.
    delegate.reset();
    launch(/*firstLaunch=*/false);
    services.scheduler.advance(10);
    EXPECT_FALSE(vm()->isOpen());
}

TEST_F(AppDelegateTest, HotkeyTogglesTheFirstPanelWithATenSecondIdleClose)
{
    launch();
    keys.press(HotkeyManager::Toggle);
    QCoreApplication::processEvents();
    ASSERT_TRUE(vm()->isOpen());
    keys.press(HotkeyManager::Toggle);
    QCoreApplication::processEvents();
    EXPECT_FALSE(vm()->isOpen());

    keys.press(HotkeyManager::Toggle);
    QCoreApplication::processEvents();
    services.scheduler.advance(9.99);
    EXPECT_TRUE(vm()->isOpen());
    services.scheduler.advance(0.01);
    EXPECT_FALSE(vm()->isOpen());
}

TEST_F(AppDelegateTest, ScreenshotHotkeyFollowsItsSetting)
{
    launch();
    for (bool on : {true, false}) {
        delegate->settings().setScreenshotHotkey(on);
        keys.press(HotkeyManager::Screenshot);
        QCoreApplication::processEvents();
        EXPECT_EQ(take().filter("capture.").size(), on ? 1 : 0) << on;
        EXPECT_EQ(keys.claims.count(HotkeyManager::Screenshot), 1u) << "stays registered";
    }
}

TEST_F(AppDelegateTest, NoScreenMeansTheToggleMenuAndWelcomeDoNothing)
{
    services.hasScreen = false;
    launch(/*firstLaunch=*/true);
    keys.press(HotkeyManager::Toggle);
    QCoreApplication::processEvents();
    delegate->togglePanel();
    delegate->openSettings();
    services.scheduler.advance(2);
    EXPECT_EQ(vm(), nullptr);
}

TEST_F(AppDelegateTest, StatusMenuOpensWithItsIdleCloses)
{
    launch();
    delegate->togglePanel();
    ASSERT_TRUE(vm()->isOpen());
    services.scheduler.advance(7.99);
    EXPECT_TRUE(vm()->isOpen());
    services.scheduler.advance(0.01);
    EXPECT_FALSE(vm()->isOpen()) << "8 s from the menu";

    delegate->togglePanel();
    delegate->openSettings();
    EXPECT_EQ(vm()->tab(), NotchTab::settings);
    services.scheduler.advance(11.99);
    EXPECT_TRUE(vm()->isOpen()) << "re-armed to 12 s";
    services.scheduler.advance(0.01);
    EXPECT_FALSE(vm()->isOpen());

    delegate->togglePanel();
    delegate->togglePanel();
    EXPECT_FALSE(vm()->isOpen());
}

TEST_F(AppDelegateTest, OpenTrayMenuHoldsThePanelOpen)
{
    launch();
    delegate->togglePanel();
    delegate->setMenuTracking(true);
    services.scheduler.advance(20);
    EXPECT_TRUE(vm()->isOpen());
    delegate->setMenuTracking(false);
    services.scheduler.advance(0.32);
    EXPECT_FALSE(vm()->isOpen());
}

TEST_F(AppDelegateTest, LaunchAtLoginFollowsTheEntryOnDisk)
{
    launch();
    const QString entry = dir.filePath(QStringLiteral("autostart/halyn.desktop"));
    EXPECT_FALSE(delegate->launchAtLoginEnabled());
    delegate->toggleLaunchAtLogin();
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(delegate->launchAtLoginEnabled());
    QFile::remove(entry); // removed behind our back: the check mark follows the disk
    EXPECT_FALSE(delegate->launchAtLoginEnabled());
    delegate->toggleLaunchAtLogin();
    EXPECT_TRUE(QFile::exists(entry));
    delegate->toggleLaunchAtLogin();
    EXPECT_FALSE(QFile::exists(entry));
}

TEST_F(AppDelegateTest, EveryQuitRequestRunsTheShutdownOnceInOrder)
{
    const std::pair<const char *, std::function<void()>> triggers[] = {
        {"menu", [this] { delegate->quit(); }},
        {"SIGTERM", [this] { termination.deliver(SIGTERM); }},
        {"SIGINT", [this] { termination.deliver(SIGINT); }},
    };
    for (const auto &[first, trigger] : triggers) {
        delegate.reset();
        launch();
        services.clipboard.offerText(QString::fromUtf8(first));
        services.scheduler.advance(0);
        static_cast<JournalShelf &>(delegate->shelf()).fill({QVariantMap{{"name", "a.png"}}});
        take();

        trigger();
        for (const auto &[other, again] : triggers)
            again();
        EXPECT_TRUE(delegate->hasTerminated());
        EXPECT_EQ(take(), (QStringList{"music.stop", "capture.stopRecording", "meetings.stop", "downloads.stop",
                                       "deviceBattery.stop", "hud.stopSystemHUD"}))
            << first;
        EXPECT_FALSE(delegate->hud().isPolling()) << first;
        EXPECT_TRUE(keys.claims.empty()) << first;
        EXPECT_FALSE(delegate->agents().isTimerRunning()) << first;
        EXPECT_FALSE(delegate->dueAlerts().isTimerRunning()) << first;

        QFile clipboard(QDir(AppPaths::support()).filePath(QStringLiteral("clipboard.json")));
        ASSERT_TRUE(clipboard.open(QIODevice::ReadOnly)) << first;
        EXPECT_EQ(QJsonDocument::fromJson(clipboard.readAll()).array().at(0).toObject().value("text").toString(),
                  QString::fromLatin1(first));
        EXPECT_TRUE(QFile::exists(QDir(AppPaths::support()).filePath(QStringLiteral("shelf.json"))));
    }
}

TEST_F(AppDelegateTest, QuitTimeSaveSetsAnUnreadableFileAside)
{
    const QString path = QDir(AppPaths::support()).filePath(QStringLiteral("shelf.json"));
    {
        QFile broken(path);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("{not json");
    }
    launch();
    delegate->quit();
    const QStringList aside = QDir(AppPaths::support()).entryList({QStringLiteral("shelf.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QDir(AppPaths::support()).filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{not json"));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("[]"));
    for (const QString &name : aside)
        QFile::remove(QDir(AppPaths::support()).filePath(name));
}
