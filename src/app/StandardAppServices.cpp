/*
 * Makes the program's real services when the application asks for them. Nearly all the work is in
 * buildFeatures(), which creates the platform layers in the order they depend on each other,
 * leaves them with the feature set and passes references to FeatureCatalog. Two plain pointers
 * stay behind without ownership: the global pointer source, which makeWindowManager()
 * dereferences, so buildFeatures() has to run first, and the tray item, which tray() hands out.
 */
#include "StandardAppServices.h"

#include "AppDelegate.h"
#include "AgentFiles.h"
#include "AppPaths.h"
#include "BluezClient.h"
#include "BusUPowerClient.h"
#include "SysfsBattery.h"
#include "KeepAwakeLock.h"
#include "BackgroundRunner.h"
#include "ClipboardManager.h"
#include "DesktopAppearance.h"
#include "ColorPickerStore.h"
#include "DesktopEntries.h"
#include "ScreenTimeTracker.h"
#include "SleepWakeEvents.h"
#include "X11ActiveApplicationSource.h"
#include "X11ColorSampler.h"
#include "X11ScreenSaverSuspend.h"
#include "X11StartupAnnouncer.h"
#include "DisplayTuning.h"
#include "ProcSystemCounters.h"
#include "SystemSettingsPane.h"
#include "DownloadManager.h"
#include "EventSound.h"
#include "GSettingsKey.h"
#include "FeatureCatalog.h"
#include "TestHooks.h"
#include "ForeignWindows.h"
#include "FolderPicker.h"
#include "FolderScreenshotSource.h"
#include "GlobalPointer.h"
#include "InotifyFolderWatcher.h"
#include "LibsecretStore.h"
#include "LinuxSystemLevels.h"
#include "LiveActivityCoordinator.h"
#include "DesktopMusicPlatform.h"
#include "HelperHttpClient.h"
#include "PackageKitInstaller.h"
#include "MprisBusPlayers.h"
#include "MeetingManager.h"
#include "MusicManager.h"
#include "ProcessRunner.h"
#include "PulseAudioServer.h"
#include "QuickNotesStore.h"
#include "UserDefaults.h"
#include "VdirCalendarStore.h"
#include "TimeZoneSource.h"
#include "VdirReminderSource.h"
#include "QtSystemClipboard.h"
#include "SettingsStore.h"
#include "ShelfManager.h"
#include "ShelfThumbnailer.h"
#include "SnapAccess.h"
#include "TerminalKeystrokeInjector.h"
#include "TrayStatusItem.h"
#include "UdevHidReceivers.h"
#include "FeedUpdaterController.h"
#include "UpdateChecker.h"
#include "UrlOpener.h"
#include "WindowManager.h"
#include "X11CaptureTools.h"

#include <QDBusConnection>
#include <QGuiApplication>

std::unique_ptr<SettingsStore> StandardAppServices::makeSettings()
{
    return std::make_unique<SettingsStore>();
}

std::unique_ptr<LiveActivityCoordinator> StandardAppServices::makeLiveActivities(Scheduler &scheduler)
{
    return std::make_unique<LiveActivityCoordinator>(scheduler);
}

// Each layer goes to features.keep(), which takes it over and gives back a plain pointer for the
// layers built on it. A layer therefore has to stand below everything its constructor takes;
// moving one up means moving its dependencies too. The catalogue comes last, when every reference
// it is given has an object behind it.
void StandardAppServices::buildFeatures(FeatureSet &features, const FeatureContext &context)
{
    // Each user of the pool gets a runner of its own, so its late results end with it.
    const auto background = [] { return std::make_shared<ThreadPoolRunner>(); };
    // One sound server for the whole program, kept until every feature built on it is gone.
    auto *audio = features.keep(std::make_unique<PulseAudioServer>(context.scheduler));
    // Both the music environment and the catalogue get this one object, so they work with the same
    // levels on the same sound server.
    auto *levels = features.keep(std::make_unique<LinuxSystemLevels>(*audio));
    // Qt's clipboard belongs to the QGuiApplication, which has to exist before this method runs.
    auto *clipboard = features.keep(std::make_unique<QtSystemClipboard>(QGuiApplication::clipboard()));
    // Stored in a member as well, because makeWindowManager() needs the same source after this
    // method has returned. The feature set owns it.
    m_pointer = features.keep(GlobalPointer::create());
    auto *windows = features.keep(ForeignWindows::create());
    // One watcher serves the application catalogue, the reminders, the calendars and the
    // screenshot folder, so it is made before all four.
    auto *folders = features.keep(std::make_unique<InotifyFolderWatcher>());
    // The installed applications, read once on a thread of their own and kept: nothing on the
    // main thread asks GIO's application database, which a stuck file can hold forever.
    auto *entries = features.keep(std::make_unique<DesktopCatalogue>(
        context.scheduler, std::make_shared<GioDesktopDatabase>(GioDesktopDatabase::Folders::standard(), folders)));
    // Takes the catalogue by reference, as the launcher and the player list below do, so all of
    // them look at one set of installed applications.
    auto *opener = features.keep(std::make_unique<DesktopUrlOpener>(QDBusConnection::sessionBus(), *entries));
    // Launches announce themselves on the root window in an X11 session (busy cursor, taskbar).
    const auto startup = std::make_shared<X11StartupAnnouncer>();
    auto *launcher = features.keep(std::make_unique<CatalogueLauncher>(*entries, startup));
    // Gathers what the music features need before the catalogue is called. Its sources and players
    // are shared pointers, while http, defaults and levels are plain pointers to objects that
    // something else keeps alive.
    MusicEnvironment music;
    // The same object goes into the media sources and into the environment itself, so both see one
    // view of the players on the bus.
    auto players = std::make_shared<MprisBusPlayers>(QDBusConnection::sessionBus());
    music.sources = std::make_shared<StandardMediaSources>(context.scheduler, context.clock, ProcessRunner::shared(),
                                                           players, HelperHttpClient::shared(), background, *entries);
    music.players = players;
    music.http = &HelperHttpClient::shared();
    music.apps = std::make_shared<DesktopPlayerApps>(QDBusConnection::sessionBus(), *entries, *launcher);
    music.defaults = &UserDefaults::standard();
    music.levels = levels;
    // The desktop's own switch for event sounds; without GNOME's schema they stay on.
    auto *eventSounds = features.keep(
        std::make_unique<GSettingsKey>(QStringLiteral("org.gnome.desktop.sound"), QStringLiteral("event-sounds")));
    // The switch is passed as a function rather than a value, so the setting is asked for when the
    // sound code calls it and not fixed at startup. The lambda holds the plain pointer, which is
    // why the key is kept in the feature set too.
    auto *sound =
        features.keep(std::make_unique<CanberraEventSound>([eventSounds] { return eventSounds->boolValue(true); }));
    // Calling background() here and for the calendars makes two separate runners; passing one
    // result to both would tie their pending work together.
    auto *reminders = features.keep(std::make_unique<VdirReminderSource>(
        AppPaths::reminders(), *folders, context.scheduler, context.clock, background()));
    auto *calendars = features.keep(
        std::make_unique<VdirCalendarStore>(AppPaths::calendars(), *folders, context.scheduler, background()));
    // BlueZ, UPower and PackageKit are system services and are reached over the system bus;
    // players and desktop settings live on the session bus. Swapping the two compiles, as both
    // have the same type, but the service would not be found.
    auto *bluetooth = features.keep(std::make_unique<BluezClient>(QDBusConnection::systemBus()));
    auto *receivers = features.keep(std::make_unique<UdevHidReceivers>());
    auto *upower = features.keep(std::make_unique<BusUPowerClient>(QDBusConnection::systemBus()));
    auto *serverSaver = features.keep(std::make_unique<X11ScreenSaverSuspend>());
    // Gets both buses and the X server's own screen saver switch, which has to be made first
    // because it is passed as a plain pointer.
    auto *keepAwake = features.keep(
        std::make_unique<DBusKeepAwakeLock>(QDBusConnection::sessionBus(), QDBusConnection::systemBus(), serverSaver));
    auto *counters = features.keep(std::make_unique<ProcSystemCounters>());
    auto *secrets = features.keep(std::make_unique<LibsecretStore>());
    auto *packages =
        features.keep(std::make_unique<PackageKitInstaller>(QDBusConnection::systemBus(), context.scheduler));
    auto *appearance =
        features.keep(std::make_unique<DesktopAppearance>(QDBusConnection::sessionBus(), context.scheduler));
    auto *icons = features.keep(std::make_unique<DesktopIcons>());
    auto *panes = features.keep(std::make_unique<DetachedPaneLauncher>());
    auto *sampler = features.keep(X11ColorSampler::create());
    auto *picker = features.keep(std::make_unique<DialogFolderPicker>(ProcessRunner::shared()));
    auto *thumbnailer = features.keep(std::make_unique<ShelfThumbnailer>(ShelfThumbnailer::standardCacheFolder()));
    auto *screenshots = features.keep(
        std::make_unique<FolderScreenshotSource>(*folders, FolderScreenshotSource::standardPicturesFolder()));
    auto *timeZones = features.keep(std::make_unique<SystemTimeZones>());
    // Gets a background runner of its own beside the shared catalogue and scheduler, like the
    // reminders and calendars above.
    auto *frontmost = features.keep(X11ActiveApplicationSource::create(*entries, background(), context.scheduler));
    auto *idle = features.keep(std::make_unique<X11IdleTime>());
    // Screen time tells its pauses apart (screens, system, session), so it watches them itself.
    auto *pauses = features.keep(
        std::make_unique<DBusSleepWakeWatcher>(QDBusConnection::systemBus(), QDBusConnection::sessionBus()));
    // The three sets of standard paths are each asked for once, so paths used together, such as
    // the clipboard's history and its images, come from the same answer.
    const ClipboardManager::Files clipboardFiles = ClipboardManager::Files::standard();
    const ShelfManager::Files shelfFiles = ShelfManager::Files::standard();
    const AgentFiles agentFiles = AgentFiles::standard();
    // These two locals exist for the lambdas below. Capturing scheduler refers to the scheduler
    // itself, not to the context parameter, and pointer is copied, so neither lambda depends on
    // this call's stack or on this object when it runs later.
    Scheduler &scheduler = context.scheduler;
    GlobalPointer *pointer = m_pointer;
    // The benchmark's measure of what features cost at rest; honoured only with the test hooks.
    if (TestHooks::enabled())
        features.park(qEnvironmentVariable("HALYN_BENCH_PARK").split(QLatin1Char(','), Qt::SkipEmptyParts));
    // The layers are given by name, and C++ requires the names in the order PlatformLayers
    // declares them, so a new one goes at its declared place. Most entries are references to
    // objects the feature set keeps; the lambdas are factories that create something only when
    // called. The recurring factory passes on twice the period it is given: a period of 5 seconds
    // becomes 10 seconds for ownThread().
    FeatureCatalog::build(
        features, context,
        // By name: two members of one type swapped would otherwise compile.
        PlatformLayers{
            // Sound, levels, clipboard, pointer and windows of the session
            .audio = *audio,
            .levels = *levels,
            .clipboard = *clipboard,
            .pointer = *m_pointer,
            .windows = *windows,
            .folders = *folders,
            .opener = *opener,
            .music = music,
            .sound = *sound,
            // Calendars, reminders and devices
            .reminders = *reminders,
            .calendars = *calendars,
            .bluetooth = *bluetooth,
            .receivers = *receivers,
            .upower = *upower,
            .keepAwake = *keepAwake,
            // The machine, the web and the desktop
            .systemCounters = *counters,
            .http = HelperHttpClient::shared(),
            .weatherHost = TestHooks::benchWeb(),
            .secrets = *secrets,
            .appearance = *appearance,
            .desktopIcons = *icons,
            .panes = *panes,
            .currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
            .processes = ProcessRunner::shared(),
            .packages = *packages,
            .desktopEntries = *entries,
            .desktopLauncher = *launcher,
            .colorSampler = *sampler,
            .folderPicker = *picker,
            .thumbnailer = *thumbnailer,
            .screenshots = *screenshots,
            .timeZones = *timeZones,
            // Screen time's sources
            .activeApplication = *frontmost,
            .idleTime = *idle,
            .sleepWake = *pauses,
            .localZone = QTimeZone::systemTimeZone(),
            // Made once for the one feature that owns each
            .captureTools =
                [] {
                    // The display is looked up when the tools are made, not while the layers are
                    // being put together.
                    return std::make_unique<X11CaptureTools>(ProcessRunner::shared(),
                                                             X11CaptureTools::sessionDisplay());
                },
            .snapAccess = [pointer,
                           windows] { return sessionSnapAccess(pointer->isAvailable(), windows->isAvailable()); },
            .keystrokes = [&scheduler] { return TerminalKeystrokeInjector::x11(scheduler); },
            .updater = [&scheduler]() -> std::unique_ptr<UpdaterController> {
                // The feed is read at each call, and an empty one yields a null updater. Whoever
                // calls this factory has to accept null as having no updater.
                const QUrl feed = FeedUpdaterController::standardFeed();
                if (feed.isEmpty())
                    return nullptr;
                return std::make_unique<FeedUpdaterController>(HelperHttpClient::shared(), feed,
                                                               UpdateChecker::installedVersion(), scheduler);
            },
            .background = background,
            .recurring = [](std::chrono::milliseconds period) { return ThreadPoolRunner::ownThread(2 * period); },
            .paths =
                FeaturePaths{
                    .support = agentFiles.support,
                    .home = agentFiles.home,
                    .clipboardHistory = clipboardFiles.history,
                    .clipboardImages = clipboardFiles.images,
                    .shelf = shelfFiles.shelf,
                    .shelfDrops = shelfFiles.drops,
                    .meetings = MeetingManager::standardPath(),
                    .notes = QuickNotesStore::standardPath(),
                    .downloads = DownloadManager::standardFolder(),
                    .colorHistory = ColorPickerStore::standardPath(),
                    .powerSupplies = SysfsBattery::standardRoot,
                    .screenTime = ScreenTimeTracker::standardPath(),
                },
        });
}

// Dereferences the pointer source that buildFeatures() stored and takes the delegate's features,
// so it can run only after the features are built, and the panels rely on both staying alive.
std::unique_ptr<PanelHost> StandardAppServices::makeWindowManager(AppDelegate &delegate)
{
    return WindowManager::createForDesktop(delegate.features(), *m_pointer, QtScheduler::shared());
}

// Ownership goes to the caller as the general StatusItem, while tray() still offers the concrete
// type.
std::unique_ptr<StatusItem> StandardAppServices::makeStatusItem(AppDelegate &delegate)
{
    auto tray = std::make_unique<TrayStatusItem>(delegate);
    tray->show();
    // Taken before the return moves the item out, since tray is empty after that. The pointer is
    // good only as long as the caller keeps the item, and a second call replaces it.
    m_tray = tray.get();
    return tray;
}
