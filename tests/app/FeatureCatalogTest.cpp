#include "AgentMonitor.h"
#include "AudioOutput.h"
#include "AudioSwitcherStore.h"
#include "CaptureService.h"
#include "ClipboardManager.h"
#include "ColorPickerStore.h"
#include "DeviceBatteryManager.h"
#include "DownloadManager.h"
#include "DueAlertMonitor.h"
#include "FakeAudioServer.h"
#include "FakeBluetoothBus.h"
#include "FakeHidReceivers.h"
#include "FakeDesktop.h"
#include "FakeEventSound.h"
#include "FakeCalendarStore.h"
#include "FakeReminderSource.h"
#include "FakeSystemClipboard.h"
#include "FakeSystemLevels.h"
#include "FeatureCatalog.h"
#include "FeatureSet.h"
#include "HUDManager.h"
#include "IntegrationsStore.h"
#include "LiveActivityCoordinator.h"
#include "Log.h"
#include "ManualScheduler.h"
#include "MeetingManager.h"
#include "MusicManager.h"
#include "FakeFolderWatcher.h"
#include "FakeUrlOpener.h"
#include "PowerMonitor.h"
#include "QuickNotesStore.h"
#include "RemindersStore.h"
#include "ScreenTimeTracker.h"
#include "SettingsStore.h"
#include "ShelfFileActions.h"
#include "ShelfManager.h"
#include "TimerManager.h"
#include "UpdateChecker.h"
#include "UserDefaults.h"
#include "WindowSnapper.h"
#include "WorldClockStore.h"

#include <QQmlEngine>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class FeatureCatalogTest : public testing::Test {
protected:
    void SetUp() override
    {
        features.share(&settings);
        features.share(&activities);
        FeatureCatalog::build(features, FeatureContext{settings, activities, scheduler, scheduler},
                              PlatformLayers{audio, levels, clipboard, pointer, windows, folders, opener, music,
                                             sound, reminders, calendars, bluetooth, receivers});
    }

    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    SettingsStore settings{defaults, dir.filePath(QStringLiteral("autostart.desktop"))};
    ManualScheduler scheduler;
    LiveActivityCoordinator activities{scheduler};
    FakeAudioServer audio;
    FakeSystemLevels levels;
    FakeSystemClipboard clipboard;
    FakeGlobalPointer pointer;
    FakeForeignWindows windows;
    FakeFolderWatcher folders;
    FakeUrlOpener opener;
    // No media sources: the model starts with nothing playing.
    MusicEnvironment music{nullptr, nullptr, &scheduler, &scheduler, nullptr};
    FakeEventSound sound;
    FakeReminderSource reminders;
    FakeCalendarStore calendars;
    FakeBluetoothBus bluetooth;
    FakeHidReceivers receivers;
    FeatureSet features;
};

// Each type the views can ask for, found in C++ and in an engine the set was installed into.
template <typename... T>
void expectInstalled(const FeatureSet &features, QQmlEngine &engine)
{
    (
        [&] {
            T *feature = features.get<T>();
            EXPECT_NE(feature, nullptr) << T::staticMetaObject.className();
            EXPECT_EQ(FeatureRegistry::of(&engine).get<T>(), feature) << T::staticMetaObject.className();
        }(),
        ...);
}
}

TEST_F(FeatureCatalogTest, EveryFeatureIsBuiltOnceAndInstalledForTheViews)
{
    QQmlEngine engine;
    features.installInto(&engine);
    expectInstalled<SettingsStore, LiveActivityCoordinator, MusicManager, AudioOutput, AudioSwitcherStore, ClipboardManager,
                    ShelfManager, ShelfFileActions, CaptureService, PowerMonitor, WindowSnapper, MeetingManager, HUDManager,
                    DownloadManager, DeviceBatteryManager, AgentMonitor, RemindersStore, DueAlertMonitor, QuickNotesStore,
                    ScreenTimeTracker,
                    TimerManager, UpdateChecker, IntegrationsStore, ColorPickerStore, WorldClockStore>(features, engine);
}

// At rest nothing ticks: with nothing to watch yet, no feature leaves a timer behind, not
// after launch and not after a wake.
TEST_F(FeatureCatalogTest, NothingTicksAtRest)
{
    for (AppFeature *feature : features.lifecycle())
        feature->start();
    EXPECT_EQ(scheduler.pendingCount(), 0);
    for (AppFeature *feature : features.lifecycle())
        feature->sleep();
    for (AppFeature *feature : features.lifecycle())
        feature->wake();
    EXPECT_EQ(scheduler.pendingCount(), 0);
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

    FakeGlobalPointer noPointer;
    noPointer.available = false;
    FeatureSet other;
    FeatureCatalog::build(other, FeatureContext{settings, activities, scheduler, scheduler},
                          PlatformLayers{audio, levels, clipboard, noPointer, windows, folders, opener, music,
                                         sound, reminders, calendars, bluetooth, receivers});
    QStringList log;
    Log::setSinkForTesting([&log](const QString &line) { log << line; });
    other.get<WindowSnapper>()->start();
    Log::setSinkForTesting({});
    EXPECT_FALSE(other.get<WindowSnapper>()->accessibilityTrusted());
    EXPECT_FALSE(other.get<WindowSnapper>()->isAvailable());
    EXPECT_EQ(log, QStringList{QStringLiteral("Halyn: window snapping needs an X11 session; it stays off")});
    EXPECT_EQ(scheduler.pendingCount(), 0);
}
