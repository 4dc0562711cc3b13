#pragma once

#include <QString>
#include <QTimeZone>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

class ActiveApplicationSource;
class AudioServer;
class BluetoothBus;
class DesktopAppearance;
class DesktopIcons;
class HttpClient;
class KeepAwakeLock;
class UPowerClient;
class PaneLauncher;
class SystemCounters;
class BackgroundRunner;
class CaptureTools;
class DesktopEntries;
class DesktopLauncher;
class ColorSampler;
class FolderPicker;
class KeystrokeInjector;
class PackageInstaller;
class ProcessRunner;
class ScreenshotSource;
class SecretStore;
class SnapAccess;
class Thumbnailer;
class CalendarStore;
struct MusicEnvironment;
class Clock;
class EventSound;
class ForeignWindows;
class GlobalPointer;
class HidReceivers;
class IdleTime;
class FeatureSet;
class FolderWatcher;
class LiveActivityCoordinator;
class ReminderSource;
class Scheduler;
class SettingsStore;
class SleepWakeEvents;
class SystemClipboard;
class SystemLevels;
class TimeZoneSource;
class UpdaterController;
class UrlOpener;

// What every feature may be built over.
struct FeatureContext {
    SettingsStore &settings;
    LiveActivityCoordinator &activities;
    Scheduler &scheduler;
    Clock &clock;
};

// Where the features keep their files and find the user's. The program's are the XDG folders
// (StandardAppServices.cpp); the fake layers put every one under the test's temporary folder.
struct FeaturePaths {
    // The support folder (agents' approvals live in it).
    QString support;
    // The user's home (agents' transcripts).
    QString home;
    QString clipboardHistory;
    QString clipboardImages;
    QString shelf;
    QString shelfDrops;
    QString meetings;
    QString notes;
    // The folder whose new files are announced as downloads.
    QString downloads;
    QString colorHistory;
    // The kernel's power supplies (/sys/class/power_supply): the battery without UPower.
    QString powerSupplies;
    // Screen time's usage.json.
    QString screenTime;
};

// Every backend the features are built over: the program's are chosen in
// StandardAppServices.cpp, the tests' and the gallery's in tests/testsupport/FakePlatformLayers.h.
// The catalog picks none itself.
struct PlatformLayers {
    AudioServer &audio;
    SystemLevels &levels;
    SystemClipboard &clipboard;
    // The pointer anywhere on the desktop (the notch panels follow the same one).
    GlobalPointer &pointer;
    ForeignWindows &windows;
    // inotify on folders: screenshots, downloads, calendars.
    FolderWatcher &folders;
    UrlOpener &opener;
    // The now-playing model's media sources and player applications.
    const MusicEnvironment &music;
    EventSound &sound;
    // The reminder lists (the reminders folder).
    ReminderSource &reminders;
    // The calendars (the calendars folder).
    CalendarStore &calendars;
    // BlueZ's objects on the system bus.
    BluetoothBus &bluetooth;
    // Wireless receivers behind hidraw.
    HidReceivers &receivers;
    // UPower's devices and the power profile on the system bus; the keep-awake lock.
    UPowerClient &upower;
    KeepAwakeLock &keepAwake;
    // The machine's load (/proc, /sys), the web, and the desktop's switches and settings panes.
    SystemCounters &systemCounters;
    HttpClient &http;
    // One host that answers the weather's three services in place of the build's (the
    // benchmark's local server, TestHooks::benchWeb); empty: the build's.
    QUrl weatherHost;
    // The desktop's keyring (the Secret Service).
    SecretStore &secrets;
    DesktopAppearance &appearance;
    DesktopIcons &desktopIcons;
    PaneLauncher &panes;
    // XDG_CURRENT_DESKTOP: which settings program a pane opens in.
    QString currentDesktop;
    ProcessRunner &processes;
    // Installs a Debian package the user agreed to (PackageKit): Apertium's language pairs.
    PackageInstaller &packages;
    DesktopEntries &desktopEntries;
    // Starts applications by desktop-file id (the launcher).
    DesktopLauncher &desktopLauncher;
    // One pixel picked anywhere on screen (the colour picker).
    ColorSampler &colorSampler;
    FolderPicker &folderPicker;
    Thumbnailer &thumbnailer;
    ScreenshotSource &screenshots;
    // The zone the machine runs in and the zones tzdata knows (world clocks).
    const TimeZoneSource &timeZones;
    // The frontmost application, the user's idleness and the pauses of the session (screen time).
    ActiveApplicationSource &activeApplication;
    IdleTime &idleTime;
    SleepWakeEvents &sleepWake;
    // Where local days begin and end.
    QTimeZone localZone;
    // Made once for the one feature that owns it.
    std::function<std::unique_ptr<CaptureTools>()> captureTools;
    std::function<std::unique_ptr<SnapAccess>()> snapAccess;
    std::function<std::shared_ptr<KeystrokeInjector>()> keystrokes;
    // The updater that checks for a newer release; null when the build names no release feed.
    std::function<std::unique_ptr<UpdaterController>()> updater;
    // A runner of its own for each feature that works off the main thread, so a feature's late
    // results end with it.
    std::function<std::shared_ptr<BackgroundRunner>()> background;
    // For work that recurs every `period` at rest (the agent monitor's scan): a thread of its
    // own kept between runs, since a pool thread started and ended each period costs more than
    // a small job.
    std::function<std::shared_ptr<BackgroundRunner>(std::chrono::milliseconds period)> recurring;
    FeaturePaths paths;
};

// The composition root of the features: one line per feature, in launch order.
namespace FeatureCatalog {
void build(FeatureSet &features, const FeatureContext &context, const PlatformLayers &layers);
}
