#pragma once

#include "Scheduler.h"

#include <QObject>
#include <QString>
#include <memory>

class AgentMonitor;
class AppServices;
class CaptureService;
class ClipboardManager;
class DeviceBatteryManager;
class DownloadManager;
class DueAlertMonitor;
class GlobalKeyGrabber;
class HUDManager;
class HotkeyManager;
class LiveActivityCoordinator;
class MeetingManager;
class MusicManager;
class PanelHost;
class PowerMonitor;
class ScreenChangeWatcher;
class SettingsStore;
class ShelfManager;
class SleepWakeEvents;
class StatusItem;
class TerminationSource;
class TimerManager;
class UpdateChecker;
class WindowSnapper;

// The root of the object graph: builds the stores and services, starts them in a fixed order,
// puts the notch panels up, wires the hot keys and the tray icon, pauses the pollers across
// sleep, rebuilds the panels when screens change, re-applies settings, greets the user on the
// very first launch, and saves and stops everything at quit. Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    struct Environment {
        AppServices &services;
        Scheduler &scheduler;
        GlobalKeyGrabber &keyGrabber;
        TerminationSource &termination;
        SleepWakeEvents &sleepWake;
        ScreenChangeWatcher &screens;
    };

    static constexpr double settingsDebounce = 0.3;
    static constexpr double screenRebuildDelay = 1.0;
    static constexpr double welcomeDelay = 1.0;
    static constexpr double welcomeIdleClose = 7.0;
    static constexpr double hotkeyIdleClose = 10.0;
    static constexpr double menuIdleClose = 8.0;
    static constexpr double settingsIdleClose = 12.0;
    static inline const QString activityReason = QStringLiteral("Halyn monitors media, clipboard and power state");

    explicit AppDelegate(Environment environment, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence; call once, with the main loop about to run.
    void applicationDidFinishLaunching();
    // The shutdown sequence; runs once however many quit requests arrive.
    void applicationWillTerminate();

    // Status menu operations.
    void togglePanel();
    void openSettings();
    // The check mark of "Launch at Login", read each time the menu opens.
    bool launchAtLoginEnabled() const;
    void toggleLaunchAtLogin();
    // The tray menu opened or closed.
    void setMenuTracking(bool open);
    // Asks the application to end; the shutdown runs on the way out.
    void quit();

    // Sleep and wake, from the system (logind) and the screens (screen saver).
    void systemWillSleep();
    void screensDidSleep();
    void screensDidWake();
    void systemDidWake();

    SettingsStore &settings() const { return *m_settings; }
    MusicManager &music() const { return *m_music; }
    PowerMonitor &power() const { return *m_power; }
    UpdateChecker &updater() const { return *m_updater; }
    LiveActivityCoordinator &liveActivities() const { return *m_liveActivities; }
    HotkeyManager &hotkey() const { return *m_hotkey; }
    ClipboardManager &clipboard();
    ShelfManager &shelf();
    WindowSnapper &snapper();
    CaptureService &capture();
    TimerManager &timer();
    MeetingManager &meetingManager();
    HUDManager &hud();
    DownloadManager &downloads();
    DeviceBatteryManager &deviceBattery();
    AgentMonitor &agents();
    DueAlertMonitor &dueAlerts();
    PanelHost *windowManager() const { return m_windowManager.get(); }
    bool hasTerminated() const { return m_terminated; }

Q_SIGNALS:
    // The application should leave its main loop (which then runs the shutdown).
    void terminateRequested();

private:
    void toggleFromHotkey();
    void screenshotFromHotkey();
    void observeScreens();
    void observeSleepWake();
    void observeSettings();
    void applySettings();
    void welcomeIfFirstLaunch();
    void suspendMonitors();
    void resumeMonitors();
    void scheduleScreenRebuild();
    void saveItems(const QVariantList &items, const QString &fileName);

    Environment m_env;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<MusicManager> m_music;
    std::unique_ptr<ClipboardManager> m_clipboard;
    std::unique_ptr<ShelfManager> m_shelf;
    std::unique_ptr<PowerMonitor> m_power;
    std::unique_ptr<WindowSnapper> m_snapper;
    std::unique_ptr<UpdateChecker> m_updater;
    std::unique_ptr<LiveActivityCoordinator> m_liveActivities;
    std::unique_ptr<CaptureService> m_capture;
    std::unique_ptr<TimerManager> m_timer;
    std::unique_ptr<MeetingManager> m_meetingManager;
    std::unique_ptr<HUDManager> m_hud;
    std::unique_ptr<DownloadManager> m_downloads;
    std::unique_ptr<DeviceBatteryManager> m_deviceBattery;
    std::unique_ptr<AgentMonitor> m_agents;
    std::unique_ptr<DueAlertMonitor> m_dueAlerts;
    std::unique_ptr<HotkeyManager> m_hotkey;
    std::unique_ptr<PanelHost> m_windowManager;
    std::unique_ptr<StatusItem> m_statusItem;
    std::unique_ptr<QObject> m_activity;
    TaskHandle m_screenRebuildWork;
    TaskHandle m_settingsDebounceWork;
    TaskHandle m_welcomeWork;
    bool m_launched = false;
    bool m_terminated = false;
};
