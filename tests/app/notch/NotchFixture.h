#pragma once

#include "AgentMonitor.h"
#include "CaptureService.h"
#include "ClipboardManager.h"
#include "FakeSystemClipboard.h"
#include "DeviceBatteryManager.h"
#include "FakeDesktop.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "MeetingManager.h"
#include "MusicManager.h"
#include "NotchServices.h"
#include "PowerMonitor.h"
#include "QmlRegistration.h"
#include "ScreenSource.h"
#include "SettingsStore.h"
#include "ShelfManager.h"
#include "TimerManager.h"
#include "UpdateChecker.h"
#include "UserDefaults.h"
#include "WindowSnapper.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTemporaryDir>

class FakeMusic final : public MusicManager {
public:
    using MusicManager::setHasActiveSession;
};

class FakeMeetings final : public MeetingManager {
public:
    using MeetingManager::MeetingManager;
    using MeetingManager::setCurrent;
};

// A shelf that takes every drop and remembers it.
class RecordingShelf final : public ShelfManager {
public:
    using ShelfManager::ShelfManager;
    QList<QList<ShelfProvider>> drops;
    bool addProviders(const QList<ShelfProvider> &providers) override
    {
        drops.append(providers);
        return !providers.isEmpty();
    }
};

class FakeScreens final : public ScreenSource {
public:
    QList<ScreenDescription> list;
    std::optional<qsizetype> main;
    QList<ScreenDescription> screens() const override { return list; }
    std::optional<qsizetype> mainScreen() const override { return main; }
    void change() { Q_EMIT changed(); }

    static ScreenDescription screen(const QString &name, QRectF frame)
    {
        ScreenDescription d;
        d.name = name;
        d.frame = frame;
        return d;
    }
};

// Every shared service and a fake desktop, as the window manager hands them to controllers.
struct NotchFixture {
    ManualScheduler scheduler;
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    SettingsStore settings{defaults, dir.filePath(QStringLiteral("autostart.desktop"))};
    FakeMusic music;
    PowerMonitor power;
    UpdateChecker updater;
    LiveActivityCoordinator activities{scheduler};
    FakeSystemClipboard systemClipboard;
    ClipboardManager clipboard{&settings, systemClipboard, scheduler, scheduler,
                               {dir.filePath(QStringLiteral("clipboard.json")), dir.filePath(QStringLiteral("ClipboardImages"))}};
    RecordingShelf shelf{&settings};
    WindowSnapper snapper{&settings, scheduler};
    CaptureService capture{&shelf, &activities};
    TimerManager timer{&activities};
    FakeMeetings meetings{&activities};
    DeviceBatteryManager deviceBattery{&activities};
    AgentMonitor agents{&activities, scheduler};

    FakeGlobalPointer pointer;
    FakeDesktopWatcher desktop;
    FakeWindowList windows;
    FakePanelWindowSystem panels;
    QQmlEngine engine;

    NotchFixture()
    {
        registerHalynQmlTypes();
        addHalynImportPaths(engine);
    }

    NotchServices services()
    {
        return {&settings, &music,      &clipboard, &shelf,    &power,         &snapper, &capture,
                &updater,  &activities, &timer,     &meetings, &deviceBattery, &agents};
    }
    NotchPlatform platform() { return {&pointer, &desktop, &windows, &panels, &scheduler, &engine}; }

    // Lets queued subscriptions run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};
