#pragma once

#include "AgentMonitor.h"
#include "BackgroundRunner.h"
#include "CaptureService.h"
#include "FakeCalendarStore.h"
#include "FakeDesktop.h"
#include "FakeUrlOpener.h"
#include "FakeScreenshotSource.h"
#include "FakeSystemClipboard.h"
#include "FakeThumbnailer.h"
#include "FeatureRegistry.h"
#include "NotchPlatform.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "MeetingManager.h"
#include "MusicManager.h"
#include "PowerMonitor.h"
#include "QmlRegistration.h"
#include "ScreenSource.h"
#include "SettingsStore.h"
#include "ShelfManager.h"
#include "UpdateChecker.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTemporaryDir>

class FakeMusic final : public MusicManager {
public:
    using MusicManager::setHasActiveSession;
};

class FakeScreens final : public ScreenSource {
public:
    QList<ScreenDescription> list;
    std::optional<qsizetype> main;
    QList<ScreenDescription> screens() const override { return list; }
    std::optional<qsizetype> mainScreen() const override { return main; }

    static ScreenDescription screen(const QString &name, QRectF frame)
    {
        ScreenDescription d;
        d.name = name;
        d.frame = frame;
        return d;
    }
};

// The features the panels use, installed in the engine as the program does, and a fake desktop.
struct NotchFixture {
    ManualScheduler scheduler;
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    SettingsStore settings{defaults, dir.filePath(QStringLiteral("autostart.desktop"))};
    FakeMusic music;
    PowerMonitor power;
    UpdateChecker updater;
    LiveActivityCoordinator activities{scheduler};
    FakeSystemClipboard clipboard;
    FakeThumbnailer thumbnailer;
    FakeScreenshotSource screenshots;
    ShelfManager shelf{&settings, {clipboard, thumbnailer, screenshots, scheduler, scheduler},
                       {dir.filePath(QStringLiteral("shelf.json")), dir.filePath(QStringLiteral("ShelfDrops"))}};
    FakeCalendarStore calendars;
    FakeUrlOpener opener;
    MeetingManager meetings{{calendars, opener, scheduler, scheduler, dir.filePath(QStringLiteral("meetings.json"))},
                            &activities};
    AgentMonitor agents{AgentMonitorBackend{AgentFiles{dir.filePath(QStringLiteral("home")),
                                                       dir.filePath(QStringLiteral("Halyn"))},
                                            std::make_shared<ThreadPoolRunner>(),
                                            std::make_shared<NoKeystrokeInjector>(), nullptr},
                        &activities, scheduler, scheduler};
    CaptureService capture{std::make_unique<NoCaptureTools>(), scheduler, scheduler, nullptr, nullptr};

    FakeGlobalPointer pointer;
    FakeDesktopWatcher desktop;
    FakeWindowList windows;
    FakePanelWindowSystem panels;
    QQmlEngine engine;

    NotchFixture()
    {
        registerHalynQmlTypes();
        addHalynImportPaths(engine);
        FeatureRegistry &features = FeatureRegistry::of(&engine);
        features.install<SettingsStore>(&settings);
        features.install<MusicManager>(&music);
        features.install(&power);
        features.install(&updater);
        features.install(&activities);
        features.install(&shelf);
        features.install(&meetings);
        features.install(&agents);
        features.install(&capture);
    }
    NotchPlatform platform() { return {&pointer, &desktop, &windows, &panels, &scheduler, &engine}; }

    // Lets queued subscriptions run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};
