#pragma once

#include "FeatureSet.h"
#include "Scheduler.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class AppServices;
class GlobalKeyGrabber;
class HotkeyManager;
class LiveActivityCoordinator;
class PanelHost;
class ScreenChangeWatcher;
class SettingsStore;
class SleepWakeEvents;
class StatusItem;
class TerminationSource;

// The root of the object graph: builds the settings, the live activities and the features,
// starts the features in order, puts the notch panels up, wires the hot keys and the tray icon,
// pauses the features across sleep, rebuilds the panels when screens change, re-applies
// settings, greets the user on the very first launch, and flushes everything at quit.
// Main thread only.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds quitBackgroundWait{2000};

    struct Environment {
        AppServices &services;
        Scheduler &scheduler;
        GlobalKeyGrabber &keyGrabber;
        TerminationSource &termination;
        SleepWakeEvents &sleepWake;
        ScreenChangeWatcher &screens;
        // How long the shutdown waits for the background work, the pool's and the own threads'
        // (a keyring look on a stuck bus, a sound on a hung server may never end).
        std::chrono::milliseconds backgroundWait = quitBackgroundWait;
    };

    static constexpr double settingsDebounce = 0.3;
    static constexpr double screenRebuildDelay = 1.0;
    static constexpr double welcomeDelay = 1.0;
    static constexpr double welcomeIdleClose = 7.0;
    static constexpr double hotkeyIdleClose = 10.0;
    static constexpr double menuIdleClose = 8.0;
    static constexpr double settingsIdleClose = 12.0;

    explicit AppDelegate(Environment environment, QObject *parent = nullptr);
    ~AppDelegate() override;

    // The launch sequence; call once, with the main loop about to run.
    void applicationDidFinishLaunching();
    // The shutdown sequence; runs once however many quit requests arrive, launched or not. It ends
    // by waiting (at most `backgroundWait`) for the background work (ThreadPoolRunner::waitForAll),
    // whose jobs use the features' layers: see leftBackgroundWork().
    void applicationWillTerminate();
    // The X server went away: the same shutdown, but nothing more is asked of the display.
    void displayLost();
    // The shutdown's wait ended with the pool's work still under way: a job still uses what the
    // delegate owns, which must then never be destroyed; the program leaves without destroying
    // it (main.cpp), everything being on disk by then.
    bool leftBackgroundWork() const { return m_backgroundWorkLeft; }

    // The program was launched again while running: show the first panel.
    void reopen();
    // Opens the first panel on its current tab, or closes it; opened, it closes by itself after
    // `idleClose` seconds unless in use. The tray's entries and icon take the default; the hot
    // key passes its own, longer time (hotkeyIdleClose).
    void togglePanel(double idleClose = menuIdleClose);
    // The hot key's toggle, pressed at `pressTime`: opened so, the panel takes the keyboard.
    void togglePanelFromKeyboard(quint32 pressTime);
    // Status menu operations.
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
    LiveActivityCoordinator &liveActivities() const { return *m_liveActivities; }
    const FeatureSet &features() const { return m_features; }
    HotkeyManager &hotkey() const { return *m_hotkey; }
    PanelHost *windowManager() const { return m_windowManager.get(); }
    bool hasTerminated() const { return m_terminated; }

Q_SIGNALS:
    // The application should leave its main loop (which then runs the shutdown).
    void terminateRequested();

private:
    void screenshotFromHotkey();
    void toggle(double idleClose, std::optional<quint32> keyboardPress);
    void observeScreens();
    void observeSleepWake();
    void observeSettings();
    void applySettings();
    void applyKeepAwake();
    void welcomeIfFirstLaunch();
    void suspendFeatures();
    void resumeFeatures();
    void scheduleScreenRebuild();
    void shutDown(bool displayGone);

    Environment m_env;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<LiveActivityCoordinator> m_liveActivities;
    std::unique_ptr<HotkeyManager> m_hotkey;
    FeatureSet m_features;
    std::unique_ptr<PanelHost> m_windowManager;
    std::unique_ptr<StatusItem> m_statusItem;
    TaskHandle m_screenRebuildWork;
    TaskHandle m_settingsDebounceWork;
    TaskHandle m_welcomeWork;
    bool m_launched = false;
    bool m_terminated = false;
    bool m_backgroundWorkLeft = false;
};
