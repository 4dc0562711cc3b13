#pragma once

#include "AppServices.h"

class AudioServer;
class SystemLevels;
class TrayStatusItem;

// The program's real services.
class StandardAppServices final : public AppServices {
public:
    std::unique_ptr<SettingsStore> makeSettings() override;
    std::unique_ptr<MusicManager> makeMusic() override;
    std::unique_ptr<PowerMonitor> makePower() override;
    std::unique_ptr<UpdateChecker> makeUpdater() override;
    std::unique_ptr<LiveActivityCoordinator> makeLiveActivities(Scheduler &scheduler) override;
    std::unique_ptr<ClipboardManager> makeClipboard(SettingsStore *settings) override;
    std::unique_ptr<ShelfManager> makeShelf(SettingsStore *settings) override;
    std::unique_ptr<WindowSnapper> makeSnapper(SettingsStore *settings, Scheduler &scheduler) override;
    std::unique_ptr<CaptureService> makeCapture(ShelfManager *shelf, LiveActivityCoordinator *coordinator) override;
    std::unique_ptr<TimerManager> makeTimer(LiveActivityCoordinator *coordinator) override;
    std::unique_ptr<MeetingManager> makeMeetings(LiveActivityCoordinator *coordinator) override;
    std::unique_ptr<HUDManager> makeHUD(LiveActivityCoordinator *coordinator, Scheduler &scheduler) override;
    std::unique_ptr<DownloadManager> makeDownloads(LiveActivityCoordinator *coordinator) override;
    std::unique_ptr<DeviceBatteryManager> makeDeviceBattery(LiveActivityCoordinator *coordinator) override;
    std::unique_ptr<AgentMonitor> makeAgents(LiveActivityCoordinator *coordinator, Scheduler &scheduler) override;
    std::unique_ptr<DueAlertMonitor> makeDueAlerts(LiveActivityCoordinator *coordinator, Scheduler &scheduler) override;
    std::unique_ptr<PanelHost> makeWindowManager(AppDelegate &delegate) override;
    std::unique_ptr<StatusItem> makeStatusItem(AppDelegate &delegate) override;
    std::unique_ptr<QObject> beginActivity(const QString &reason) override;
    void warmUpAudio() override;
    void startScreenTime() override;
    bool approvalHookInstalled() override;
    bool writeApprovalScript() override;

    // The tray item made by makeStatusItem (owned by the delegate); null before.
    TrayStatusItem *tray() const { return m_tray; }

    StandardAppServices();
    ~StandardAppServices() override;

private:
    TrayStatusItem *m_tray = nullptr;
    // Built with the first feature that needs them; they outlive every feature.
    std::unique_ptr<AudioServer> m_audio;
    std::unique_ptr<SystemLevels> m_levels;
};
