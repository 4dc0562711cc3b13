/*
 * Builds the program's features over the backends and the shared context it is given, and hands
 * them to the FeatureSet, which owns them. The pointers add() returns are passed to later
 * features, so a feature has to come after those it is built on. add() returns the pointer even
 * for a parked feature, whereas get() then returns null: the pointers do the wiring, and get()
 * decides what is offered. The dashboard tiles and Glances parts are gathered last, when the
 * features they draw on exist.
 */
#include "FeatureCatalog.h"

#include "AgentMonitor.h"
#include "AudioOutput.h"
#include "AudioSwitcherStore.h"
#include "BackgroundRunner.h"
#include "BatteryHealthStore.h"
#include "BluetoothManager.h"
#include "CaptureService.h"
#include "CaptureTools.h"
#include "ClipboardHomeTiles.h"
#include "ClipboardManager.h"
#include "AppLauncher.h"
#include "CodeHostService.h"
#include "ColorPickerStore.h"
#include "DashboardLayoutStore.h"
#include "DeviceBatteryManager.h"
#include "DevicesHomeTiles.h"
#include "DisplayTuning.h"
#include "DownloadManager.h"
#include "DueAlertMonitor.h"
#include "FeatureSet.h"
#include "panel/GlancesParts.h"
#include "HUDManager.h"
#include "panel/HomeTiles.h"
#include "HttpClient.h"
#include "IntegrationsStore.h"
#include "KeystrokeInjector.h"
#include "LLMClient.h"
#include "MeetingManager.h"
#include "MeetingsHomeTiles.h"
#include "MusicHomeTiles.h"
#include "MusicManager.h"
#include "NotchTab.h"
#include "PlanHomeTiles.h"
#include "PowerGlancesParts.h"
#include "PowerHomeTiles.h"
#include "PowerMonitor.h"
#include "QuickAIService.h"
#include "QuickNotesStore.h"
#include "QuickTogglesGlancesParts.h"
#include "QuickTogglesHomeTiles.h"
#include "RemindersStore.h"
#include "ScreenTimeHomeTiles.h"
#include "ScreenTimeTracker.h"
#include "SettingsStore.h"
#include "ShelfFileActions.h"
#include "ShelfManager.h"
#include "SnapAccess.h"
#include "QuickToggles.h"
#include "QuickTogglesStore.h"
#include "SystemMonitor.h"
#include "SystemMonitorGlancesParts.h"
#include "SystemMonitorHomeTiles.h"
#include "TimerHomeTiles.h"
#include "TimerManager.h"
#include "TranslationService.h"
#include "UpdateChecker.h"
#include "WeatherGlancesParts.h"
#include "WeatherHomeTiles.h"
#include "WeatherService.h"
#include "WindowSnapper.h"
#include "WorldClockHomeTiles.h"
#include "WorldClockStore.h"

#include <QDBusConnection>

// Launch starts the features in this order and quit flushes them in reverse, so a feature
// built on another (capture on the shelf) is flushed before it.
void FeatureCatalog::build(FeatureSet &f, const FeatureContext &c, const PlatformLayers &p)
{
    // Parked class names are looked up as each feature is added, so park() must have been called
    // before this point.
    f.add(std::make_unique<HubNavStore>());
    f.add(std::make_unique<MusicManager>(p.music));
    f.add(std::make_unique<AudioOutput>(p.audio));
    f.add(std::make_unique<AudioSwitcherStore>(p.audio));
    f.add(
        std::make_unique<ClipboardManager>(&c.settings, p.clipboard, c.scheduler, c.clock,
                                           ClipboardManager::Files{p.paths.clipboardHistory, p.paths.clipboardImages}));
    // Kept for the file actions, the capture service and the HUD below. The pointer stays valid
    // for them because the set deletes in reverse order, the shelf after all three.
    auto *shelf = f.add(std::make_unique<ShelfManager>(
        &c.settings, ShelfManager::Services{p.clipboard, p.thumbnailer, p.screenshots, c.scheduler, c.clock},
        ShelfManager::Files{p.paths.shelf, p.paths.shelfDrops}));
    f.add(std::make_unique<ShelfFileActions>(*shelf, p.processes, p.opener, p.desktopEntries, p.folderPicker));
    // captureTools() is a factory, called here once; the service takes what it makes.
    // snapAccess(), keystrokes() and updater() below work alike.
    f.add(std::make_unique<CaptureService>(p.captureTools(), c.scheduler, c.clock, shelf, &c.activities));
    // Each p.background() call gives a separate runner. Sharing one between features would let
    // late results outlive the feature that asked for them.
    auto *power = f.add(std::make_unique<PowerMonitor>(
        p.upower, p.keepAwake, PowerMonitor::KernelSupplies{c.scheduler, p.background(), p.paths.powerSupplies}));
    // The settings come through a setter here, not the constructor, and are in place before the
    // HUD and the battery health store receive the monitor.
    power->setSettings(&c.settings);
    f.add(std::make_unique<WindowSnapper>(p.snapAccess(), p.pointer, p.windows, &c.settings, c.scheduler));
    f.add(std::make_unique<MeetingManager>(
        MeetingManager::Environment{p.calendars, p.opener, c.scheduler, c.clock, p.paths.meetings}, &c.activities));
    // Reads from both the power monitor and the shelf, so it can't move above either.
    f.add(std::make_unique<HUDManager>(&c.activities, p.levels, power, shelf, c.scheduler, c.clock));
    f.add(std::make_unique<DownloadManager>(&c.activities, p.folders, p.background(), c.scheduler, p.paths.downloads));
    f.add(std::make_unique<DeviceBatteryManager>(&c.activities, p.bluetooth, p.receivers, c.scheduler));
    f.add(std::make_unique<BluetoothManager>(p.bluetooth, c.scheduler));
    f.add(std::make_unique<BatteryHealthStore>(*power, c.scheduler));
    // The scan period is passed to recurring() so that the runner suits work repeated at that
    // pace; AgentMonitor owns the number, which keeps the two in step.
    f.add(std::make_unique<AgentMonitor>(AgentMonitorBackend{AgentFiles{p.paths.home, p.paths.support},
                                                             p.recurring(AgentMonitor::refreshPeriod), p.keystrokes(),
                                                             &p.folders},
                                         &c.activities, c.scheduler, c.clock));
    // Due alerts are raised from this same store, so the monitor on the next line must follow it.
    auto *reminders = f.add(std::make_unique<RemindersStore>(p.reminders, c.settings.defaults(), c.clock, &p.opener));
    f.add(std::make_unique<DueAlertMonitor>(reminders, &c.activities, c.scheduler, c.clock, p.sound));
    f.add(std::make_unique<QuickNotesStore>(c.scheduler, c.clock, p.paths.notes, &p.opener));
    auto *screenTime = f.add(
        std::make_unique<ScreenTimeTracker>(ScreenTimeTracker::Backends{p.activeApplication, p.idleTime, p.sleepWake},
                                            c.scheduler, c.clock, p.paths.screenTime, p.localZone));
    // The icons come from the tracker, and share() takes no ownership. It also skips the parked
    // check, so they are known by type even when the tracker is parked.
    f.share(&screenTime->windowIcons());
    f.add(std::make_unique<TimerManager>(&c.activities, c.clock, c.scheduler, p.sound));
    // updater() may return null, when the build names no release feed; the checker is built all
    // the same.
    f.add(std::make_unique<UpdateChecker>(p.updater(), p.opener));
    // The AI client, quick AI, translation and code host features below all hold a reference to
    // this one store, so it precedes them.
    auto *integrations = f.add(std::make_unique<IntegrationsStore>(c.settings.defaults(), p.secrets, p.background()));
    // One client serves both quick AI and translation.
    auto *llm = f.add(std::make_unique<LLMClient>(p.http, *integrations));
    f.add(std::make_unique<QuickAIService>(*llm, *integrations, p.clipboard, c.scheduler));
    f.add(std::make_unique<TranslationService>(TranslationService::Backends{p.http, CloudTranslator::standardBase(),
                                                                            *llm, *integrations, p.processes,
                                                                            p.packages, p.clipboard, c.scheduler}));
    f.add(std::make_unique<CodeHostService>(
        CodeHostMonitor::Environment{p.http, *integrations, CodeHostMonitor::standardApiRoot(), c.scheduler, c.clock},
        p.opener));
    f.add(std::make_unique<ColorPickerStore>(p.colorSampler, p.clipboard, c.scheduler, c.clock, p.paths.colorHistory));
    f.add(std::make_unique<WorldClockStore>(c.settings.defaults(), p.timeZones, c.clock));
    auto *monitor = f.add(std::make_unique<SystemMonitor>(p.systemCounters, c.scheduler, c.clock));
    // An empty host selects the standard endpoints. A set one takes the place of all three
    // services, so a single local server can answer every weather request.
    const QUrl &weatherHost = p.weatherHost;
    auto *weather = f.add(std::make_unique<WeatherService>(
        p.http,
        weatherHost.isEmpty() ? WeatherService::Endpoints::standard()
                              : WeatherService::Endpoints{weatherHost, weatherHost, weatherHost},
        c.scheduler, c.clock));
    // Kept for the store on the next line, which works on these same toggles.
    auto *toggles = f.add(std::make_unique<QuickToggles>(
        QuickToggles::Backends{p.appearance, p.levels, p.processes, p.desktopIcons, p.panes, p.currentDesktop}));
    f.add(std::make_unique<QuickTogglesStore>(*toggles, c.scheduler));
    f.add(std::make_unique<DisplayTuning>(DisplayTuning::standardSchema(), &p.appearance));
    f.add(std::make_unique<DashboardLayoutStore>(c.settings.defaults(), c.clock));
    f.add(std::make_unique<AppLauncher>(p.desktopEntries, p.desktopLauncher, p.background()));
    // The Home dashboard's tiles, each declared by its feature and offered only where that feature
    // is shared (a parked one offers none); this order is the add picker's.
    const auto ifShared = [](auto &list, const void *feature, auto item) {
        // The pointer serves only as a yes or no, which is why it is a const void * and fits any
        // feature type. The item has already been built by then and is simply dropped when the
        // feature is parked.
        if (feature)
            list.append(std::move(item));
    };
    QList<HomeTile> tiles;
    const auto offer = [&](const void *feature, HomeTile tile) { ifShared(tiles, feature, std::move(tile)); };
    // get() is asked rather than the local pointers, since those are set even for parked features.
    // That also makes *weather, *monitor and *reminders valid below: the tile is made before the
    // check, over a feature that exists either way.
    offer(f.get<MusicManager>(), nowPlayingTile());
    offer(f.get<WeatherService>(), weatherTile(*weather));
    offer(f.get<WorldClockStore>(), clockTile());
    offer(f.get<SystemMonitor>(), systemTile(*monitor));
    offer(f.get<QuickToggles>(), quickTogglesTile());
    offer(f.get<MeetingManager>(), agendaTile());
    offer(f.get<TimerManager>(), pomodoroTile());
    offer(f.get<DeviceBatteryManager>(), devicesTile());
    offer(f.get<PowerMonitor>(), batteryTile());
    // The world clock feature offers two tiles, this and the clock above; they stand apart because
    // position here is position in the picker.
    offer(f.get<WorldClockStore>(), worldClocksTile());
    offer(f.get<ScreenTimeTracker>(), screenTimeTile());
    offer(f.get<RemindersStore>(), todosTile(*reminders));
    offer(f.get<QuickNotesStore>(), notesTile());
    offer(f.get<ClipboardManager>(), clipboardTile());
    // The list is moved away, so every offer has to come before this line; a tile offered later
    // would never reach the dashboard.
    f.add(std::make_unique<HomeTiles>(std::move(tiles)));
    // The Glances screen's parts, likewise; this order is the order their models are watched in.
    QList<GlancesPart> parts;
    const auto place = [&](const void *feature, GlancesPart part) { ifShared(parts, feature, std::move(part)); };
    place(f.get<SystemMonitor>(), gaugesPart(*monitor));
    place(f.get<WeatherService>(), weatherCardPart(*weather));
    place(f.get<QuickToggles>(), togglesCardPart());
    // The system monitor's second part, kept apart from its gauges because the order of the list
    // counts.
    place(f.get<SystemMonitor>(), networkPart(*monitor));
    place(f.get<PowerMonitor>(), batteryPart());
    // Takes the finished list as HomeTiles does, so new parts go above. Added last, it is deleted
    // first, before the features its parts refer to.
    f.add(std::make_unique<GlancesParts>(std::move(parts)));
}
