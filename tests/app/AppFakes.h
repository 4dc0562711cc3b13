#pragma once
// What the application delegate is handed in tests: real models over fake backends, and plain
// lifecycle features that record what is done to them in `journal`, in order.

#include "AppDelegate.h"
#include "AppFeature.h"
#include "AppServices.h"
#include "FakeCaptureTools.h"
#include "FakeMouseButtons.h"
#include "FakeSnapAccess.h"
#include "FakePlatformLayers.h"
#include "FeatureCatalog.h"
#include "FeatureSet.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "NotchGeometry.h"
#include "NotchViewModel.h"
#include "PowerMonitor.h"
#include "CaptureService.h"
#include "ClipboardManager.h"
#include "ShelfManager.h"
#include "SettingsStore.h"
#include "SnapPanels.h"
#include "TerminationSignals.h"
#include "UserDefaults.h"
#include "WindowSnapper.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace AppFakes {
inline QStringList journal;
// Run by a JournalFeature's flush, with its name: what a feature does as it ends.
inline std::function<void(const QString &name)> atFlush;

// A feature that only records its lifecycle calls.
class JournalFeature final : public QObject, public AppFeature {
public:
    explicit JournalFeature(QString name) : m_name(std::move(name)) {}
    void start() override { journal << m_name + ".start"; }
    void sleep() override { journal << m_name + ".sleep"; }
    void wake() override { journal << m_name + ".wake"; }
    void flush() override
    {
        journal << m_name + ".flush";
        if (atFlush)
            atFlush(m_name);
    }

private:
    QString m_name;
};
inline std::unique_ptr<CaptureTools> journalCaptureTools()
{
    auto tools = std::make_unique<FakeCaptureTools>();
    tools->onCall = [](const QString &call) { journal << call; };
    return tools;
}

// The window manager: one screen whose panel the tests drive, or none.
class FakePanelHost final : public PanelHost, public SnapPanelSource {
public:
    FakePanelHost(SettingsStore &settings, Scheduler &scheduler, bool hasScreen)
        : m_settings(settings), m_scheduler(scheduler), m_hasScreen(hasScreen)
    {}
    void rebuild() override
    {
        journal << "windowManager.rebuild";
        ++rebuilds;
        m_applied = m_settings.showOnAllDisplays();
        m_vm.reset();
        if (m_hasScreen) {
            const NotchGeometry geometry = NotchGeometry::probe(
                {QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), 0, std::nullopt, std::nullopt});
            m_vm = std::make_unique<NotchViewModel>(geometry, m_scheduler, buttons);
        }
    }
    // The fake's screens are whatever the test says: every change of the setting rebuilds.
    void applyAllDisplays() override { rebuild(); }
    std::optional<bool> appliedAllDisplays() const override { return m_applied; }
    NotchViewModel *firstViewModel() const override { return m_vm.get(); }
    void setMenuTracking(bool open) override
    {
        if (m_vm)
            m_vm->setMenuOpen(open);
    }
    SnapPanelSource *snapPanelSource() override { return this; }
    std::vector<SnapPanel *> snapPanels() const override { return {}; }

    int rebuilds = 0;
    FakeMouseButtons buttons;

private:
    SettingsStore &m_settings;
    Scheduler &m_scheduler;
    bool m_hasScreen;
    std::optional<bool> m_applied;
    std::unique_ptr<NotchViewModel> m_vm;
};

class FakeServices final : public AppServices {
public:
    FakeServices(UserDefaults &defaults, QString autostart) : m_defaults(defaults), m_autostart(std::move(autostart))
    {
        // Capture and snapping journal what is asked of them.
        layers.captureTools = journalCaptureTools;
        layers.snapAccess = [] {
            auto access = std::make_unique<FakeSnapAccess>();
            access->onRequest = [] { journal << "snapper.requestTrust"; };
            return access;
        };
    }

    std::unique_ptr<SettingsStore> makeSettings() override
    {
        return std::make_unique<SettingsStore>(m_defaults, m_autostart);
    }
    std::unique_ptr<LiveActivityCoordinator> makeLiveActivities(Scheduler &s) override
    {
        return std::make_unique<LiveActivityCoordinator>(s);
    }
    // The program's features over fake layers (on the test's clock), between two features that
    // only record.
    void buildFeatures(FeatureSet &f, const FeatureContext &c) override
    {
        f.add(std::make_unique<JournalFeature>(QStringLiteral("first")));
        FeatureCatalog::build(f, FeatureContext{c.settings, c.activities, c.scheduler, scheduler}, layers.layers());
        f.add(std::make_unique<JournalFeature>(QStringLiteral("last")));
    }
    std::unique_ptr<PanelHost> makeWindowManager(AppDelegate &delegate) override
    {
        journal << "make windowManager";
        auto host = std::make_unique<FakePanelHost>(delegate.settings(), scheduler, hasScreen);
        panels = host.get();
        return host;
    }
    std::unique_ptr<StatusItem> makeStatusItem(AppDelegate &delegate) override
    {
        journal << "make statusItem";
        return statusItemFactory ? statusItemFactory(delegate) : nullptr;
    }

    ManualScheduler scheduler;
    FakePlatformLayers layers{scheduler};
    bool hasScreen = true;
    FakePanelHost *panels = nullptr;
    std::function<std::unique_ptr<StatusItem>(AppDelegate &)> statusItemFactory;

private:
    UserDefaults &m_defaults;
    QString m_autostart;
};

class FakeTermination final : public TerminationSource {
public:
    void listen(std::function<void(int)> h) override { handler = std::move(h); }
    void deliver(int signal)
    {
        if (handler)
            handler(signal);
    }
    std::function<void(int)> handler;
};
}
