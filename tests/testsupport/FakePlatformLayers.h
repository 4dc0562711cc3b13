#pragma once
// One fake of every layer the features are built over, for building the program's own feature
// set with FeatureCatalog::build in tests and the gallery. Every file a feature keeps goes
// under one folder (a temporary one of its own unless given). A test may replace a fake's
// state or a factory before it builds; the layers must outlive the features built over them.

#include "BackgroundRunner.h"
#include "DesktopEntries.h"
#include "FakeActiveApplicationSource.h"
#include "FakeColorSampler.h"
#include "FakeAudioServer.h"
#include "FakeBluetoothBus.h"
#include "FakeHttpClient.h"
#include "FakePaneLauncher.h"
#include "FakeSystemCounters.h"
#include "DesktopAppearance.h"
#include "DisplayTuning.h"
#include "FakeCalendarStore.h"
#include "FakeCaptureTools.h"
#include "FakeDesktop.h"
#include "FakeEventSound.h"
#include "FakeFolderPicker.h"
#include "FakeFolderWatcher.h"
#include "FakeHidReceivers.h"
#include "FakePackageInstaller.h"
#include "FakeProcessRunner.h"
#include "FakeReminderSource.h"
#include "FakeScreenshotSource.h"
#include "FakeSecretStore.h"
#include "FakeSystemClipboard.h"
#include "FakeSystemLevels.h"
#include "FakeThumbnailer.h"
#include "FakeTimeZones.h"
#include "FakeUPowerClient.h"
#include "FakeUpdaterController.h"
#include "FakeUrlOpener.h"
#include "FeatureCatalog.h"
#include "KeystrokeInjector.h"
#include "ManualScheduler.h"
#include "MusicManager.h"
#include "SleepWakeEvents.h"
#include "SnapAccess.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

// Records what it was asked to start; starts nothing.
class FakeDesktopLauncher final : public DesktopLauncher {
public:
    void launch(const QString &id, std::function<void(bool)> done) override
    {
        launched << id;
        if (done)
            done(true);
    }
    QStringList launched;
};

class FakePlatformLayers {
    // First, so the layers below can be built on it.
    Scheduler &m_scheduler;

public:
    explicit FakePlatformLayers(ManualScheduler &scheduler, const QString &folder = {})
        : FakePlatformLayers(scheduler, scheduler, folder)
    {}
    // Over real time, for a test that drives real programs (the capture tools on a real X server).
    FakePlatformLayers(Scheduler &scheduler, Clock &clock, const QString &folder = {})
        : m_scheduler(scheduler), m_folder(folder.isEmpty() ? m_own.path() : folder)
    {
        // No media sources: nothing plays until a test hands in its own.
        music.scheduler = &scheduler;
        music.clock = &clock;
        paths = FeaturePaths{
            .support = m_folder.path(),
            .home = m_folder.filePath(QStringLiteral("home")),
            .clipboardHistory = m_folder.filePath(QStringLiteral("clipboard.json")),
            .clipboardImages = m_folder.filePath(QStringLiteral("ClipboardImages")),
            .shelf = m_folder.filePath(QStringLiteral("shelf.json")),
            .shelfDrops = m_folder.filePath(QStringLiteral("ShelfDrops")),
            .meetings = m_folder.filePath(QStringLiteral("meetings.json")),
            .notes = m_folder.filePath(QStringLiteral("notes.json")),
            .downloads = m_folder.filePath(QStringLiteral("Downloads")),
            .colorHistory = m_folder.filePath(QStringLiteral("colorPickerHistory.json")),
            .powerSupplies = m_folder.filePath(QStringLiteral("power_supply")),
            .screenTime = m_folder.filePath(QStringLiteral("ScreenTime/usage.json")),
        };
        QDir().mkpath(paths.downloads);
        // As on the GNOME desktop the fakes name: its shell and colour daemon apply the switches.
        appearance.assumeServices(DesktopServices{true, true, false});
    }
    FakePlatformLayers(const FakePlatformLayers &) = delete;
    FakePlatformLayers &operator=(const FakePlatformLayers &) = delete;

    PlatformLayers layers()
    {
        return PlatformLayers{
            .audio = *audioLayer,
            .levels = *levelsLayer,
            .clipboard = clipboard,
            .pointer = pointer,
            .windows = windows,
            .folders = folders,
            .opener = opener,
            .music = music,
            .sound = sound,
            .reminders = reminders,
            .calendars = calendars,
            .bluetooth = bluetooth,
            .receivers = receivers,
            .upower = upower,
            .keepAwake = keepAwake,
            .systemCounters = systemCounters,
            .http = http,
            .weatherHost = weatherHost,
            .secrets = secrets,
            .appearance = appearance,
            .desktopIcons = *desktopIconsLayer,
            .panes = panes,
            .currentDesktop = currentDesktop,
            .processes = processes,
            .packages = packages,
            .desktopEntries = *desktopEntriesLayer,
            .desktopLauncher = desktopLauncher,
            .colorSampler = colorSampler,
            .folderPicker = folderPicker,
            .thumbnailer = thumbnailer,
            .screenshots = screenshots,
            .timeZones = timeZones,
            .activeApplication = activeApplication,
            .idleTime = idleTime,
            .sleepWake = sleepWake,
            .localZone = localZone,
            .captureTools = captureTools,
            .snapAccess = snapAccess,
            .keystrokes = keystrokes,
            .updater = updater,
            .background = background,
            .recurring =
                [this](std::chrono::milliseconds period) {
                    recurringPeriods.push_back(period);
                    return background();
                },
            .paths = paths,
        };
    }

    FakeAudioServer audio;
    FakeSystemLevels levels;
    // What the set is built over: the fakes unless a test points at a real sound server.
    AudioServer *audioLayer = &audio;
    SystemLevels *levelsLayer = &levels;
    FakeSystemClipboard clipboard;
    FakeGlobalPointer pointer;
    FakeForeignWindows windows;
    FakeFolderWatcher folders;
    FakeUrlOpener opener;
    MusicEnvironment music;
    FakeEventSound sound;
    FakeReminderSource reminders;
    FakeCalendarStore calendars;
    FakeBluetoothBus bluetooth;
    FakeHidReceivers receivers;
    FakeUPowerClient upower;
    FakeKeepAwakeLock keepAwake;
    FakeSystemCounters systemCounters;
    FakeHttpClient http;
    // Empty: the weather asks the build's hosts.
    QUrl weatherHost;
    FakeSecretStore secrets;
    // No session bus: the appearance reads the desktop's settings key alone.
    DesktopAppearance appearance{QDBusConnection(QStringLiteral("halyn-fake-layers-no-bus")), m_scheduler};
    // No desktop-icons switch on a test machine's desktop, unless a test points at one.
    DesktopIcons desktopIcons{{}};
    DesktopIcons *desktopIconsLayer = &desktopIcons;
    FakePaneLauncher panes;
    QString currentDesktop = QStringLiteral("GNOME");
    FakeProcessRunner processes;
    FakePackageInstaller packages;
    DesktopEntries desktopEntries;
    // What the set is built over: no application installed unless a test or scene hands in its own.
    DesktopEntries *desktopEntriesLayer = &desktopEntries;
    FakeDesktopLauncher desktopLauncher;
    FakeColorSampler colorSampler;
    FakeFolderPicker folderPicker;
    FakeThumbnailer thumbnailer;
    FakeScreenshotSource screenshots;
    FakeTimeZones timeZones;
    // Nothing is frontmost until a test says so; days are Berlin's whatever the machine's zone.
    FakeActiveApplicationSource activeApplication;
    FakeIdleTime idleTime;
    SleepWakeEvents sleepWake;
    QTimeZone localZone{"Europe/Berlin"};
    std::function<std::unique_ptr<CaptureTools>()> captureTools = [] { return std::make_unique<FakeCaptureTools>(); };
    // The program's own rule, over the fake pointer and window list.
    std::function<std::unique_ptr<SnapAccess>()> snapAccess = [this] {
        return sessionSnapAccess(pointer.isAvailable(), windows.isAvailable());
    };
    std::function<std::shared_ptr<KeystrokeInjector>()> keystrokes = [] {
        return std::make_shared<NoKeystrokeInjector>();
    };
    // An updater that installs and reports only what a test tells it (`updaterMade`); a test or
    // scene that wants the program's own or none replaces the factory.
    FakeUpdaterController *updaterMade = nullptr;
    std::function<std::unique_ptr<UpdaterController>()> updater = [this] {
        auto made = std::make_unique<FakeUpdaterController>();
        updaterMade = made.get();
        return made;
    };
    std::function<std::shared_ptr<BackgroundRunner>()> background = [] { return std::make_shared<ThreadPoolRunner>(); };
    // The periods features asked a recurring runner for (it hands out `background()`'s runner).
    std::vector<std::chrono::milliseconds> recurringPeriods;
    FeaturePaths paths;

private:
    QTemporaryDir m_own;
    QDir m_folder;
};
