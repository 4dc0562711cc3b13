/*
 * Builds the program's features over fake platform layers and gives tests a simulated desktop to
 * run notch code against. Member order does the wiring: the stores and fakes come first, a private
 * initializer builds the features from them, and the public references are then bound to the
 * results. The constructor body runs last and prepares the QML engine before music starts. Tests
 * hand platform() to the code under test, push media snapshots through the shared fake sources,
 * and call settle() to let posted events run.
 */
#pragma once

#include "AgentMonitor.h"
#include "FakeMediaBackend.h"
#include "FakePlatformLayers.h"
#include "FeatureCatalog.h"
#include "FeatureRegistry.h"
#include "FeatureSet.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "MeetingManager.h"
#include "MusicManager.h"
#include "NotchPlatform.h"
#include "QmlRegistration.h"
#include "ScreenSource.h"
#include "SettingsStore.h"
#include "ShelfManager.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTemporaryDir>

class FakeScreens final : public ScreenSource {
public:
    QList<ScreenDescription> list;
    // Index into list; empty when no screen is the main one.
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

// The program's features over fake layers, installed in the engine as the program does, and a
// fake desktop.
struct NotchFixture {
    ManualScheduler scheduler;
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(QStringLiteral("defaults.json"))};
    SettingsStore settings{defaults, dir.filePath(QStringLiteral("autostart.desktop"))};
    LiveActivityCoordinator activities{scheduler};
    std::shared_ptr<FakeMediaSources> media = std::make_shared<FakeMediaSources>();
    FakePlatformLayers layers{scheduler, dir.path()};
    FeatureSet features;

    FakeGlobalPointer pointer;
    FakeDesktopWatcher desktop;
    FakeWindowList windows;
    FakePanelWindowSystem panels;
    QQmlEngine engine;

private:
    // Members initialise in declaration order, so this must stay below features, layers and media,
    // and above the references, which dereference what features.get returns.
    const bool m_built = [this] {
        layers.music.sources = media;
        features.share(&settings);
        features.share(&activities);
        FeatureCatalog::build(features, FeatureContext{settings, activities, scheduler, scheduler}, layers.layers());
        return true;
    }();

public:
    MusicManager &music = *features.get<MusicManager>();
    ShelfManager &shelf = *features.get<ShelfManager>();
    MeetingManager &meetings = *features.get<MeetingManager>();
    AgentMonitor &agents = *features.get<AgentMonitor>();
    FakeCalendarStore &calendars = layers.calendars;

    NotchFixture()
    {
        registerHalynQmlTypes();
        addHalynImportPaths(engine);
        features.installInto(&engine);
        music.start();
    }

    // A media session begins (a track, no player to check) or ends.
    void setMusicSession(bool active)
    {
        MediaSnapshot snapshot;
        snapshot.hasSession = active;
        if (active)
            snapshot.title = QStringLiteral("Song");
        media->adapterGiven->deliver(snapshot);
    }

    // The result points into this fixture, so the fixture must outlive whatever uses it.
    NotchPlatform platform() { return {&pointer, &desktop, &windows, &panels, &scheduler, &engine}; }

    // Lets queued subscriptions run.
    static void settle()
    {
        // A fixed number of passes lets work queued during one pass run in the next.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};
