#pragma once

class AudioServer;
class BluetoothBus;
class CalendarStore;
struct MusicEnvironment;
class Clock;
class EventSound;
class ForeignWindows;
class GlobalPointer;
class HidReceivers;
class FeatureSet;
class FolderWatcher;
class LiveActivityCoordinator;
class ReminderSource;
class Scheduler;
class SettingsStore;
class SystemClipboard;
class SystemLevels;
class UrlOpener;

// What every feature may be built over.
struct FeatureContext {
    SettingsStore &settings;
    LiveActivityCoordinator &activities;
    Scheduler &scheduler;
    Clock &clock;
};

// The system layers several features share, one of each per program (tests hand in fakes).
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
};

// The composition root of the features: one line per feature, in launch order.
namespace FeatureCatalog {
void build(FeatureSet &features, const FeatureContext &context, const PlatformLayers &layers);
}
