#pragma once

#include <QObject>
#include <memory>
#include <optional>

class AgentMonitor;
class AppDelegate;
class CaptureService;
class ClipboardManager;
class DeviceBatteryManager;
class DownloadManager;
class DueAlertMonitor;
class HUDManager;
class LiveActivityCoordinator;
class MeetingManager;
class MusicManager;
class NotchViewModel;
class PowerMonitor;
class Scheduler;
class SettingsStore;
class ShelfManager;
class SnapPanelSource;
class TimerManager;
class UpdateChecker;
class WindowSnapper;

// What the application delegate needs of the window manager.
class PanelHost {
public:
    virtual ~PanelHost() = default;
    // Tears down and re-creates the notch panels for the current screens and settings.
    virtual void rebuild() = 0;
    // The show-on-all-displays value of the last rebuild; nullopt before the first.
    virtual std::optional<bool> appliedAllDisplays() const = 0;
    // The first controller's view model; null when there is no screen.
    virtual NotchViewModel *firstViewModel() const = 0;
    // One of the application's menus opened (true) or closed; open panels stay open meanwhile.
    virtual void setMenuTracking(bool open) = 0;
    // The panels as the window snapper walks them.
    virtual SnapPanelSource *snapPanelSource() = 0;
};

// The tray icon and its menu; it calls the delegate's menu operations.
class StatusItem {
public:
    virtual ~StatusItem() = default;
};

// Builds what the delegate owns, so tests can hand it fakes. Each make* is called once, in the
// order the delegate needs the object.
class AppServices {
public:
    virtual ~AppServices() = default;

    virtual std::unique_ptr<SettingsStore> makeSettings() = 0;
    virtual std::unique_ptr<MusicManager> makeMusic() = 0;
    virtual std::unique_ptr<PowerMonitor> makePower() = 0;
    virtual std::unique_ptr<UpdateChecker> makeUpdater() = 0;
    virtual std::unique_ptr<LiveActivityCoordinator> makeLiveActivities(Scheduler &scheduler) = 0;
    virtual std::unique_ptr<ClipboardManager> makeClipboard(SettingsStore *settings) = 0;
    virtual std::unique_ptr<ShelfManager> makeShelf(SettingsStore *settings) = 0;
    virtual std::unique_ptr<WindowSnapper> makeSnapper(SettingsStore *settings, Scheduler &scheduler) = 0;
    virtual std::unique_ptr<CaptureService> makeCapture(ShelfManager *shelf, LiveActivityCoordinator *coordinator) = 0;
    virtual std::unique_ptr<TimerManager> makeTimer(LiveActivityCoordinator *coordinator) = 0;
    virtual std::unique_ptr<MeetingManager> makeMeetings(LiveActivityCoordinator *coordinator) = 0;
    virtual std::unique_ptr<HUDManager> makeHUD(LiveActivityCoordinator *coordinator, Scheduler &scheduler) = 0;
    virtual std::unique_ptr<DownloadManager> makeDownloads(LiveActivityCoordinator *coordinator) = 0;
    virtual std::unique_ptr<DeviceBatteryManager> makeDeviceBattery(LiveActivityCoordinator *coordinator) = 0;
    virtual std::unique_ptr<AgentMonitor> makeAgents(LiveActivityCoordinator *coordinator, Scheduler &scheduler) = 0;
    virtual std::unique_ptr<DueAlertMonitor> makeDueAlerts(LiveActivityCoordinator *coordinator, Scheduler &scheduler) = 0;

    // Built at launch, after every manager it is handed exists.
    virtual std::unique_ptr<PanelHost> makeWindowManager(AppDelegate &delegate) = 0;
    virtual std::unique_ptr<StatusItem> makeStatusItem(AppDelegate &delegate) = 0;
    // The token that keeps the system from idling while the program runs; may be null.
    virtual std::unique_ptr<QObject> beginActivity(const QString &reason) = 0;

    // Process-wide pieces the delegate only starts.
    virtual void warmUpAudio() = 0;
    virtual void startScreenTime() = 0;
    virtual bool approvalHookInstalled() = 0;
    virtual bool writeApprovalScript() = 0;
};
