#pragma once

class AgentMonitor;
class CaptureService;
class ClipboardManager;
class DesktopWatcher;
class DeviceBatteryManager;
class GlobalPointer;
class LiveActivityCoordinator;
class MeetingManager;
class MusicManager;
class PanelWindowSystem;
class PowerMonitor;
class QQmlEngine;
class Scheduler;
class SettingsStore;
class ShelfManager;
class TimerManager;
class UpdateChecker;
class WindowList;
class WindowSnapper;

// The shared stores and services every notch controller hands to its views. The window
// manager keeps them and passes them on unchanged; none is owned here.
struct NotchServices {
    SettingsStore *settings = nullptr;
    MusicManager *music = nullptr;
    ClipboardManager *clipboard = nullptr;
    ShelfManager *shelf = nullptr;
    PowerMonitor *power = nullptr;
    WindowSnapper *snapper = nullptr;
    CaptureService *capture = nullptr;
    UpdateChecker *updater = nullptr;
    LiveActivityCoordinator *activities = nullptr;
    TimerManager *timer = nullptr;
    MeetingManager *meetingManager = nullptr;
    DeviceBatteryManager *deviceBattery = nullptr;
    AgentMonitor *agents = nullptr;
};

// The window system and time as the notch panels use them; tests hand in fakes.
struct NotchPlatform {
    GlobalPointer *pointer = nullptr;
    DesktopWatcher *desktop = nullptr;
    WindowList *windows = nullptr;
    PanelWindowSystem *panels = nullptr;
    Scheduler *scheduler = nullptr;
    // One engine for every panel's views.
    QQmlEngine *engine = nullptr;
};
