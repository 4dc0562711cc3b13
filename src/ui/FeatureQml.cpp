/*
 * Registers the feature models with version 1.0 of the QML module "Halyn". Registering builds no
 * model: each singleton entry stores a callback, which an engine runs when its QML first uses the
 * name, so each engine asks for its object itself. The two helpers differ in where that callback
 * comes from, the class or the feature registry.
 */
#include "FeatureQml.h"

#include "AgentMonitor.h"
#include "AudioSwitcherStore.h"
#include "CaptureService.h"
#include "ClipboardFilterModel.h"
#include "ClipboardManager.h"
#include "ColorPickerStore.h"
#include "DeviceBatteryManager.h"
#include "DownloadManager.h"
#include "HUDManager.h"
#include "IntegrationsStore.h"
#include "MeetingManager.h"
#include "MusicManager.h"
#include "PowerMonitor.h"
#include "QuickNotesStore.h"
#include "RemindersStore.h"
#include "ScreenTimeTracker.h"
#include "SettingsStore.h"
#include "ShelfFileActions.h"
#include "ShelfManager.h"
#include "TimerManager.h"
#include "UpdateChecker.h"
#include "WindowSnapper.h"
#include "WorldClockStore.h"

#include <QQmlEngine>

namespace {
// T needs a static create(QQmlEngine *, QJSEngine *) that returns its object; without one the call
// does not compile.
template <typename T>
void feature(const char *name)
{
    qmlRegisterSingletonType<T>("Halyn", 1, 0, name, &T::create);
}

// For a class below the feature registry's library (the settings store).
template <typename T>
void shared(const char *name)
{
    // The lambda stands in for T::create and asks the registry for the object of the calling
    // engine.
    qmlRegisterSingletonType<T>("Halyn", 1, 0, name,
                                [](QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<T>(engine); });
}
}

void registerFeatureQmlTypes()
{
    shared<SettingsStore>("SettingsStore");
    feature<AgentMonitor>("AgentMonitor");
    feature<AudioSwitcherStore>("AudioSwitcherStore");
    feature<CaptureService>("CaptureService");
    feature<ClipboardManager>("ClipboardManager");
    // An ordinary type, not a singleton: each ClipboardFilterModel element in QML makes its own
    // object.
    qmlRegisterType<ClipboardFilterModel>("Halyn", 1, 0, "ClipboardFilterModel");
    feature<ColorPickerStore>("ColorPickerStore");
    feature<DeviceBatteryManager>("DeviceBatteryManager");
    feature<DownloadManager>("DownloadManager");
    feature<HUDManager>("HUDManager");
    feature<IntegrationsStore>("IntegrationsStore");
    feature<MeetingManager>("MeetingManager");
    feature<MusicManager>("MusicManager");
    feature<PowerMonitor>("PowerMonitor");
    feature<QuickNotesStore>("QuickNotesStore");
    feature<RemindersStore>("RemindersStore");
    feature<ScreenTimeTracker>("ScreenTimeTracker");
    feature<ShelfFileActions>("ShelfFileActions");
    feature<ShelfManager>("ShelfManager");
    feature<TimerManager>("TimerManager");
    feature<UpdateChecker>("UpdateChecker");
    feature<WindowSnapper>("WindowSnapper");
    feature<WorldClockStore>("WorldClockStore");
}
