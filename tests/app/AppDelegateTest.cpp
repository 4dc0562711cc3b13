#include "AppFakes.h"
#include "BackgroundRunner.h"
#include "CrashSafetyStores.h"
#include "FakeKeyGrabber.h"
#include "HotkeyManager.h"
#include "IntegrationsStore.h"
#include "ScreenChangeWatcher.h"
#include "SleepWakeEvents.h"
#include "StoreDocument.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QThreadPool>
#include <QFileInfo>
#include <QSemaphore>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimeZone>
#include <chrono>
#include <csignal>
#include <map>
#include <optional>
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
            services, services.scheduler, keys, termination, sleepWake, screens, backgroundWait});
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
    template <typename T>
    T &feature() const
    {
        return *delegate->features().get<T>();
    }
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
    std::chrono::milliseconds backgroundWait = AppDelegate::quitBackgroundWait;
    std::unique_ptr<AppDelegate> delegate;
};

// Whether `earlier` was journaled, once, before `later`.
::testing::AssertionResult inOrder(const QStringList &events, const QString &earlier, const QString &later)
{
    const qsizetype a = events.indexOf(earlier), b = events.indexOf(later);
    if (a < 0 || b < 0 || events.count(earlier) != 1 || events.count(later) != 1 || a > b)
        return ::testing::AssertionFailure() << earlier.toStdString() << " then " << later.toStdString()
                                             << " in: " << events.join(", ").toStdString();
    return ::testing::AssertionSuccess();
}
}

TEST_F(AppDelegateTest, BuildsThenLaunchesInOrder)
{
    make();
    EXPECT_TRUE(take().isEmpty()) << "building starts nothing";
    delegate->applicationDidFinishLaunching();
    const QStringList events = take();
    // The panels exist before any feature starts; the features start in the catalog's order;
    // hot keys and the tray icon come after them.
    EXPECT_TRUE(inOrder(events, "windowManager.rebuild", "first.start"));
    EXPECT_TRUE(inOrder(events, "first.start", "last.start"));
    EXPECT_TRUE(inOrder(events, "last.start", "make statusItem"));
    EXPECT_EQ(feature<WindowSnapper>().windowManager(), services.panels->snapPanelSource())
        << "the snapper knows the panels";
    EXPECT_EQ(keys.claims.size(), 2u);
    EXPECT_TRUE(termination.handler);
    // Snapping is on by default and trust is missing: asked once, at launch.
    EXPECT_EQ(events.count("snapper.requestTrust"), 1);
    EXPECT_FALSE(feature<PowerMonitor>().keepAwakeWanted());
}

TEST_F(AppDelegateTest, SettingsChangesAreDebouncedAndRebuildOnlyForAllDisplays)
{
    launch();
    SettingsStore &settings = delegate->settings();
    PowerMonitor &power = feature<PowerMonitor>();

    // Any other setting: re-applied once after 300 ms, no rebuild.
    settings.setClipboardLimit(100);
    settings.setKeepAwake(true);
    services.scheduler.advance(0.29);
    EXPECT_FALSE(power.keepAwakeWanted());
    services.scheduler.advance(0.01);
    EXPECT_TRUE(power.keepAwakeWanted());
    EXPECT_EQ(services.panels->rebuilds, 1);

    // Toggled twice within the window: one delivery, equal to the applied value, no rebuild.
    settings.setShowOnAllDisplays(true);
    services.scheduler.advance(0.2);
    settings.setShowOnAllDisplays(false);
    services.scheduler.advance(0.3);
    EXPECT_EQ(services.panels->rebuilds, 1);

    // A real change of showOnAllDisplays rebuilds.
    settings.setShowOnAllDisplays(true);
    services.scheduler.advance(0.3);
    EXPECT_EQ(services.panels->rebuilds, 2);
    take();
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

TEST_F(AppDelegateTest, SleepPausesFeaturesAndEachWakeResumesThemOnlySystemWakeRebuilds)
{
    launch();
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
        EXPECT_EQ(take(), (QStringList{"first.sleep", "last.sleep"})) << c.name;
        Q_EMIT(sleepWake.*c.wake)();
        EXPECT_EQ(take(), (QStringList{"first.wake", "last.wake"})) << c.name;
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
    EXPECT_EQ(vm()->tab(), NotchTab::NowPlaying);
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
    keys.press(HotkeyManager::Toggle, 777);
    QCoreApplication::processEvents();
    ASSERT_TRUE(vm()->isOpen());
    EXPECT_EQ(vm()->keyboardOpening(), 777u) << "opened by the keyboard, at the press's time";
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

TEST_F(AppDelegateTest, ScreenshotHotkeyIsClaimedOnlyWhileItsSettingIsOn)
{
    defaults.setBool(QStringLiteral("screenshotHotkey"), false);
    launch();
    EXPECT_EQ(keys.claims.count(HotkeyManager::Screenshot), 0u) << "off from the start";
    for (bool on : {true, false, true}) {
        delegate->settings().setScreenshotHotkey(on);
        services.scheduler.advance(AppDelegate::settingsDebounce);
        EXPECT_EQ(keys.claims.count(HotkeyManager::Screenshot), on ? 1u : 0u) << on;
        keys.press(HotkeyManager::Screenshot);
        QCoreApplication::processEvents();
        services.scheduler.advance(CaptureService::launchDelay);
        EXPECT_EQ(take().filter("capture.screenshot(1)").size(), on ? 1 : 0) << on;
    }
    // A press already queued when the setting goes off takes no screenshot.
    keys.press(HotkeyManager::Screenshot);
    delegate->settings().setScreenshotHotkey(false);
    QCoreApplication::processEvents();
    services.scheduler.advance(CaptureService::launchDelay);
    EXPECT_TRUE(take().filter("capture.").isEmpty());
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
    EXPECT_FALSE(vm()->keyboardOpening());
    services.scheduler.advance(7.99);
    EXPECT_TRUE(vm()->isOpen());
    services.scheduler.advance(0.01);
    EXPECT_FALSE(vm()->isOpen()) << "8 s from the menu";

    delegate->togglePanel();
    delegate->openSettings();
    EXPECT_EQ(vm()->tab(), NotchTab::Settings);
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
    // Written off the main thread.
    const auto landed = [] { QThreadPool::globalInstance()->waitForDone(); };
    EXPECT_FALSE(delegate->launchAtLoginEnabled());
    delegate->toggleLaunchAtLogin();
    landed();
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(delegate->launchAtLoginEnabled());
    QFile::remove(entry); // removed behind our back: the check mark follows the disk
    EXPECT_FALSE(delegate->launchAtLoginEnabled());
    delegate->toggleLaunchAtLogin();
    landed();
    EXPECT_TRUE(QFile::exists(entry));
    delegate->toggleLaunchAtLogin();
    landed();
    EXPECT_FALSE(QFile::exists(entry));
    // A change still on its way when the program quits is written by the quit.
    delegate->toggleLaunchAtLogin();
    delegate->quit();
    ASSERT_TRUE(delegate->hasTerminated());
    EXPECT_TRUE(QFile::exists(entry));
}

TEST_F(AppDelegateTest, EveryQuitRequestRunsTheShutdownOnceInReverseOrder)
{
    const std::pair<const char *, std::function<void()>> triggers[] = {
        {"menu", [this] { delegate->quit(); }},
        {"SIGTERM", [this] { termination.deliver(SIGTERM); }},
        {"SIGINT", [this] { termination.deliver(SIGINT); }},
    };
    for (const auto &[first, trigger] : triggers) {
        delegate.reset();
        launch();
        feature<CaptureService>().toggleRecording();
        services.scheduler.advance(CaptureService::launchDelay);
        take();

        trigger();
        for (const auto &[other, again] : triggers)
            again();
        QCoreApplication::processEvents();
        journal << "marker";
        EXPECT_TRUE(delegate->hasTerminated());
        // Flushed once each, the last-built first: a recording ends before the store it feeds.
        EXPECT_EQ(take(),
                  (QStringList{"last.flush", "capture.interrupt", "capture.finishWithin", "first.flush", "marker"}))
            << first;
        EXPECT_TRUE(keys.claims.empty()) << first;
    }
}

// A keyring look or write under way on the pool uses the secret store, which ends with the
// delegate: the quit waits for it, and one that answers while the features are being flushed
// has left the store before the quit is over. One that never answers (a stuck bus) is waited
// for only so long and left running: the delegate must then not end (main leaves without it).
TEST_F(AppDelegateTest, TheQuitWaitsForTheKeyringsWorkAndLeavesOnlyAStuckOneRunning)
{
    const std::pair<const char *, std::function<void(IntegrationsStore &)>> jobs[] = {
        {"look", [](IntegrationsStore &store) { store.loadSecrets(); }},
        {"write", [](IntegrationsStore &store) { store.commitGitHubToken(QStringLiteral("ghp_quit"), {}); }},
    };
    FakeSecretStore &keyring = services.layers.secrets;
    for (const auto &[job, start] : jobs) {
        for (const bool answers : {true, false}) {
            const std::string when = std::string(job) + (answers ? " answered during the quit" : " stuck");
            delegate.reset();
            backgroundWait = answers ? std::chrono::milliseconds(30000) : std::chrono::milliseconds(100);
            launch();
            keyring.hold();
            start(feature<IntegrationsStore>());
            ASSERT_TRUE(keyring.awaitCallsUnderWay(1)) << when;
            if (answers)
                atFlush = [&keyring](const QString &name) {
                    if (name == QStringLiteral("first"))
                        keyring.release();
                };
            delegate->quit();
            atFlush = nullptr;
            ASSERT_TRUE(delegate->hasTerminated()) << when;
            EXPECT_EQ(keyring.callsUnderWay(), answers ? 0 : 1) << when;
            EXPECT_EQ(delegate->leftBackgroundWork(), !answers) << when;
            keyring.release();
            QThreadPool::globalInstance()->waitForDone();
        }
    }
}

// A layer's thread of its own (the event sound's, the media adapter's) is waited for as the pool
// is, in the same bound: a sound that ends while the features are flushed leaves nothing behind;
// one on a hung sound server is left running, and main then leaves without destroying anything.
TEST_F(AppDelegateTest, TheQuitsBoundedWaitCoversTheThreadsOfTheirOwn)
{
    for (const bool answers : {true, false}) {
        const char *when = answers ? "ended during the quit" : "stuck";
        delegate.reset();
        backgroundWait = answers ? std::chrono::milliseconds(30000) : std::chrono::milliseconds(100);
        launch();
        QSemaphore started;
        QSemaphore release;
        auto sound = ThreadPoolRunner::ownThread(ThreadPoolRunner::keepForever);
        sound->run([&] {
            started.release();
            release.acquire();
            return BackgroundRunner::MainPart();
        });
        started.acquire();
        if (answers)
            atFlush = [&release](const QString &name) {
                if (name == QStringLiteral("first"))
                    release.release();
            };
        delegate->quit();
        atFlush = nullptr;
        ASSERT_TRUE(delegate->hasTerminated()) << when;
        EXPECT_EQ(delegate->leftBackgroundWork(), !answers) << when;
        sound.reset();
        release.release();
        ASSERT_TRUE(ThreadPoolRunner::waitForAll(std::chrono::seconds(10))) << when;
    }
}

// What a feature stores as it ends (a removal's trash records) is on disk once the quit is
// over, though nothing was stored before it: the preferences are written after the features.
TEST_F(AppDelegateTest, WhatTheFeaturesStoreAsTheyEndIsSaved)
{
    launch();
    ASSERT_TRUE(defaults.synchronize());
    atFlush = [this](const QString &name) {
        if (name == QStringLiteral("first"))
            defaults.setString(QStringLiteral("storedAtQuit"), QStringLiteral("yes"));
    };
    delegate->quit();
    atFlush = nullptr;
    ASSERT_TRUE(delegate->hasTerminated());
    EXPECT_FALSE(defaults.hasUnsavedChanges());
    UserDefaults stored(dir.filePath(QStringLiteral("defaults.json")));
    EXPECT_EQ(stored.stringValue(QStringLiteral("storedAtQuit")), QStringLiteral("yes"));
}

// Quitting writes no store that did not change: every store the kill -9 test knows keeps its
// file byte for byte, whether the quit comes before launching finished or after, and whether
// the file holds a document the store wrote itself or one it cannot read (which it sets aside
// only on a save of its own).
using StoreOwnership = AppDelegateTest;
TEST_F(StoreOwnership, QuitLeavesFilesOfUnchangedStoresByteForByte)
{
    // Each store's own document: one change, written by the quit. A store whose change cannot
    // reach it here (the history follows the X clipboard) gets one written by hand.
    const std::map<QString, QByteArray> byHand{
        {QStringLiteral("clipboard"),
         R"([{"id":"7D3C0E8A-1B2C-4D5E-8F90-A1B2C3D4E5F6","text":"keep me","date":752000000.5}])"}};
    std::vector<std::pair<QString, QString>> stores;
    launch();
    for (const CrashSafetyStore &store : crashSafetyStores(delegate->features())) {
        // The test's own defaults object is not the delegate's to keep: the test writes it.
        if (store.file == defaults.filePath())
            continue;
        stores.emplace_back(store.name, store.file);
        store.change(1);
    }
    ASSERT_GE(stores.size(), 4u);
    delegate->quit();
    ASSERT_TRUE(delegate->hasTerminated());
    std::map<QString, QByteArray> own;
    for (const auto &[name, path] : stores) {
        QFile file(path);
        own[name] = file.open(QIODevice::ReadOnly) ? file.readAll()
                    : byHand.count(name)           ? byHand.at(name)
                                                   : QByteArray();
        ASSERT_FALSE(own[name].isEmpty()) << name.toStdString();
    }

    for (const bool readable : {true, false}) {
        for (const bool launched : {false, true}) {
            const auto contents = [&](const QString &name) {
                return readable ? own.at(name) : QByteArray("{ not a whole document");
            };
            for (const auto &[name, path] : stores) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
                file.write(contents(name));
            }
            delegate.reset();
            make();
            if (launched)
                delegate->applicationDidFinishLaunching();
            delegate->quit();
            ASSERT_TRUE(delegate->hasTerminated());
            const std::string when = std::string(launched ? " after launch" : " before launch")
                                     + (readable ? ", its own document" : ", an unreadable document");
            for (const auto &[name, path] : stores) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
                EXPECT_EQ(file.readAll(), contents(name)) << name.toStdString() << when;
                const QFileInfo info(path);
                EXPECT_TRUE(info.dir().entryList({info.fileName() + QStringLiteral(".unreadable-*")}).isEmpty())
                    << name.toStdString() << when;
            }
        }
    }
}

// Every file a store owns through a StoreDocument is in the kill -9 table, and has one owner.
TEST_F(StoreOwnership, EveryStoreFileIsInTheCrashSafetyTable)
{
    launch();
    QStringList table;
    for (const CrashSafetyStore &store : crashSafetyStores(delegate->features()))
        table.append(store.file);
    const QStringList open = StoreDocument::openFiles();
    ASSERT_GE(open.size(), 7);
    for (const QString &file : open) {
        EXPECT_TRUE(table.contains(file)) << file.toStdString() << " has no entry in crashSafetyStores()";
        EXPECT_EQ(open.count(file), 1) << file.toStdString() << " has two owners";
    }
    EXPECT_TRUE(table.contains(defaults.filePath())) << "the preferences have no crash case";
}

// What a crash case reads back is the step its store holds, whatever the day: a kill -9 run
// that crosses midnight loads the steps it made before it.
using CrashCaseSteps = AppDelegateTest;
TEST_F(CrashCaseSteps, HoldAcrossMidnight)
{
    // Ten seconds before midnight where the features live.
    const QTimeZone zone = services.layers.localZone;
    services.scheduler.setNow(QDateTime(QDate(2026, 3, 9), QTime(23, 59, 50), zone).toUTC());
    launch();
    const std::vector<CrashSafetyStore> stores = crashSafetyStores(delegate->features());
    ASSERT_GE(stores.size(), 4u);
    std::map<QString, std::optional<int>> before;
    for (const CrashSafetyStore &store : stores) {
        for (int step = 1; step <= 3; ++step)
            store.change(step);
        before[store.name] = store.loadedStep();
        // The history follows the X clipboard, which the fakes do not reach.
        if (store.name != QLatin1String("clipboard")) {
            EXPECT_EQ(before[store.name], 3) << store.name.toStdString();
        }
    }
    services.scheduler.advance(20);
    ASSERT_GT(services.scheduler.now(), QDateTime(QDate(2026, 3, 10), QTime(0, 0), zone));
    for (const CrashSafetyStore &store : stores)
        EXPECT_EQ(store.loadedStep(), before[store.name]) << store.name.toStdString() << " after midnight";
}
