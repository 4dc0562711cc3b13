#include "FeatureCatalog.h"

#include "AgentMonitor.h"
#include "AudioOutput.h"
#include "AudioSwitcherStore.h"
#include "BackgroundRunner.h"
#include "CaptureService.h"
#include "ClipboardManager.h"
#include "ColorPickerStore.h"
#include "DeviceBatteryManager.h"
#include "DownloadManager.h"
#include "DueAlertMonitor.h"
#include "FeatureSet.h"
#include "FolderScreenshotSource.h"
#include "ForeignWindows.h"
#include "GlobalPointer.h"
#include "HUDManager.h"
#include "IntegrationsStore.h"
#include "MeetingManager.h"
#include "MusicManager.h"
#include "NotchTab.h"
#include "PowerMonitor.h"
#include "QuickNotesStore.h"
#include "RemindersStore.h"
#include "ScreenTimeTracker.h"
#include "ProcessRunner.h"
#include "SettingsStore.h"
#include "ShelfFileActions.h"
#include "ShelfManager.h"
#include "FolderPicker.h"
#include "DesktopEntries.h"
#include "ShelfThumbnailer.h"
#include "TimerManager.h"
#include "UpdateChecker.h"
#include "WindowSnapper.h"
#include "WorldClockStore.h"
#include "X11CaptureTools.h"

namespace {
// Snapping follows the pointer and moves other windows: both exist only in an X11 session.
std::unique_ptr<SnapAccess> snapAccess(const PlatformLayers &p)
{
    if (p.pointer.isAvailable() && p.windows.isAvailable())
        return std::make_unique<X11SnapAccess>();
    return std::make_unique<UnavailableSnapAccess>();
}
}

// Launch starts the features in this order and quit flushes them in reverse, so a feature
// built on another (capture on the shelf) is flushed before it.
void FeatureCatalog::build(FeatureSet &f, const FeatureContext &c, const PlatformLayers &p)
{
    f.add(std::make_unique<HubNavStore>());
    f.add(std::make_unique<MusicManager>(p.music));
    f.add(std::make_unique<AudioOutput>(p.audio));
    f.add(std::make_unique<AudioSwitcherStore>(p.audio));
    f.add(std::make_unique<ClipboardManager>(&c.settings, p.clipboard, c.scheduler, c.clock,
                                             ClipboardManager::Files::standard()));
    auto *shelf = f.add(std::make_unique<ShelfManager>(
        &c.settings,
        ShelfManager::Services{p.clipboard,
                               *f.keep(std::make_unique<ShelfThumbnailer>(ShelfThumbnailer::standardCacheFolder())),
                               *f.keep(std::make_unique<FolderScreenshotSource>(
                                   p.folders, FolderScreenshotSource::standardPicturesFolder())),
                               c.scheduler, c.clock},
        ShelfManager::Files::standard()));
    f.add(std::make_unique<ShelfFileActions>(*shelf, ProcessRunner::shared(), p.opener,
                                             *f.keep(std::make_unique<DesktopEntries>()),
                                             *f.keep(std::make_unique<DialogFolderPicker>(ProcessRunner::shared()))));
    f.add(std::make_unique<CaptureService>(std::make_unique<X11CaptureTools>(ProcessRunner::shared(), X11CaptureTools::sessionDisplay()),
                                           c.scheduler, c.clock, shelf, &c.activities));
    auto *power = f.add(std::make_unique<PowerMonitor>());
    f.add(std::make_unique<WindowSnapper>(snapAccess(p), p.pointer, p.windows, &c.settings, c.scheduler));
    f.add(std::make_unique<MeetingManager>(
        MeetingManager::Environment{p.calendars, p.opener, c.scheduler, c.clock, MeetingManager::standardPath()},
        &c.activities));
    f.add(std::make_unique<HUDManager>(&c.activities, p.levels, c.scheduler, c.clock))->bind(power, shelf);
    f.add(std::make_unique<DownloadManager>(&c.activities, p.folders, std::make_shared<ThreadPoolRunner>(), c.scheduler));
    f.add(std::make_unique<DeviceBatteryManager>(&c.activities, p.bluetooth, p.receivers, c.scheduler));
    f.add(std::make_unique<AgentMonitor>(AgentMonitorBackend::standard(&p.folders, c.scheduler), &c.activities, c.scheduler, c.clock));
    auto *reminders = f.add(std::make_unique<RemindersStore>(p.reminders, c.settings.defaults(), c.clock));
    f.add(std::make_unique<DueAlertMonitor>(reminders, &c.activities, c.scheduler, c.clock, p.sound));
    f.add(std::make_unique<QuickNotesStore>(c.scheduler, c.clock, QuickNotesStore::standardPath()));
    f.add(std::make_unique<ScreenTimeTracker>());
    f.add(std::make_unique<TimerManager>(&c.activities));
    f.add(std::make_unique<UpdateChecker>());
    f.add(std::make_unique<IntegrationsStore>());
    f.add(std::make_unique<ColorPickerStore>());
    f.add(std::make_unique<WorldClockStore>());
}
