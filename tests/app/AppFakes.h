#pragma once
// Fakes of everything the application delegate builds or is handed; each records what is done
// to it in `journal`, in order.

#include "AgentMonitor.h"
#include "AppDelegate.h"
#include "AppServices.h"
#include "CaptureService.h"
#include "ClipboardManager.h"
#include "DeviceBatteryManager.h"
#include "DownloadManager.h"
#include "DueAlertMonitor.h"
#include "FakeMouseButtons.h"
#include "FakeSystemClipboard.h"
#include "FakeSystemLevels.h"
#include "HUDManager.h"
#include "LiveActivityCoordinator.h"
#include "ManualScheduler.h"
#include "MeetingManager.h"
#include "MusicManager.h"
#include "NotchGeometry.h"
#include "NotchViewModel.h"
#include "PowerMonitor.h"
#include "SettingsStore.h"
#include "ShelfManager.h"
#include "SnapPanels.h"
#include "TerminationSignals.h"
#include "TimerManager.h"
#include "UpdateChecker.h"
#include "UserDefaults.h"
#include "WindowSnapper.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace AppFakes {
inline QStringList journal;

class JournalMusic : public MusicManager {
public:
    void start() override { journal << "music.start"; }
    void stop() override { journal << "music.stop"; }
};
class JournalShelf : public ShelfManager {
public:
    using ShelfManager::ShelfManager;
    void load() override { journal << "shelf.load"; }
    void startScreenshotWatcher() override { journal << "shelf.startScreenshotWatcher"; }
    void fill(const QVariantList &items) { setItems(items); }
};
class JournalPower : public PowerMonitor {
public:
    void start() override { journal << "power.start"; }
    void setKeepAwake(bool on) override
    {
        journal << QStringLiteral("power.setKeepAwake(%1)").arg(on);
        PowerMonitor::setKeepAwake(on);
    }
    void refresh() override { journal << "power.refresh"; }
};
class JournalCapture : public CaptureService {
public:
    using CaptureService::CaptureService;
    void runScreenshot(bool interactive) override { journal << QStringLiteral("capture.runScreenshot(%1)").arg(interactive); }
    void stopRecording() override { journal << "capture.stopRecording"; }
};
class JournalMeetings : public MeetingManager {
public:
    using MeetingManager::MeetingManager;
    void start() override { journal << "meetings.start"; }
    void stop() override { journal << "meetings.stop"; }
};
class JournalDownloads : public DownloadManager {
public:
    using DownloadManager::DownloadManager;
    void start() override { journal << "downloads.start"; }
    void stop() override { journal << "downloads.stop"; }
};
class JournalDeviceBattery : public DeviceBatteryManager {
public:
    using DeviceBatteryManager::DeviceBatteryManager;
    void start() override { journal << "deviceBattery.start"; }
    void stop() override { journal << "deviceBattery.stop"; }
};
class JournalAgents : public AgentMonitor {
public:
    using AgentMonitor::AgentMonitor;
    void start() override
    {
        journal << "agents.start";
        AgentMonitor::start();
    }

protected:
    void refresh() override {}
};

class JournalDueAlerts : public DueAlertMonitor {
public:
    using DueAlertMonitor::DueAlertMonitor;
    void start() override
    {
        journal << "dueAlerts.start";
        DueAlertMonitor::start();
    }
};

class JournalHUD : public HUDManager {
public:
    using HUDManager::HUDManager;
    void startSystemHUD() override
    {
        journal << "hud.startSystemHUD";
        HUDManager::startSystemHUD();
    }
    void stopSystemHUD() override
    {
        journal << "hud.stopSystemHUD";
        HUDManager::stopSystemHUD();
    }

protected:
    void flashBattery(const PowerMonitor::PowerEvent &event) override
    {
        journal << QStringLiteral("hud.flashBattery(%1,%2)").arg(event.percent).arg(event.pluggedIn);
    }
    void flashScreenshot(const QImage &thumbnail) override
    {
        journal << QStringLiteral("hud.flashScreenshot(%1)").arg(thumbnail.isNull() ? "none" : "image");
    }
};

class JournalSnapper : public WindowSnapper {
public:
    using WindowSnapper::WindowSnapper;
    void start() override
    {
        journal << "snapper.start";
        WindowSnapper::start();
    }
    void promptForAccessibilityIfNeeded(bool force) override
    {
        journal << QStringLiteral("snapper.promptForAccessibilityIfNeeded(%1)").arg(force);
        WindowSnapper::promptForAccessibilityIfNeeded(force);
    }
};

// The window manager: one screen whose panel the tests drive, or none.
class FakePanelHost final : public PanelHost, public SnapPanelSource {
public:
    FakePanelHost(SettingsStore &settings, Scheduler &scheduler, bool hasScreen)
        : m_settings(settings), m_scheduler(scheduler), m_hasScreen(hasScreen)
    {
    }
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
    std::optional<bool> appliedAllDisplays() const override { return m_applied; }
    NotchViewModel *firstViewModel() const override { return m_vm.get(); }
    void setMenuTracking(bool open) override
    {
        if (m_vm)
            m_vm->setMenuOpen(open);
    }
    SnapPanelSource *snapPanelSource() override
    {
        journal << "windowManager.snapPanelSource";
        return this;
    }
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
    FakeServices(UserDefaults &defaults, QString autostart) : m_defaults(defaults), m_autostart(std::move(autostart)) {}

    FakeSystemLevels m_levels;

    std::unique_ptr<SettingsStore> makeSettings() override
    {
        journal << "make settings";
        return std::make_unique<SettingsStore>(m_defaults, m_autostart);
    }
    std::unique_ptr<MusicManager> makeMusic() override { journal << "make music"; return std::make_unique<JournalMusic>(); }
    std::unique_ptr<PowerMonitor> makePower() override { journal << "make power"; return std::make_unique<JournalPower>(); }
    std::unique_ptr<UpdateChecker> makeUpdater() override { journal << "make updater"; return std::make_unique<UpdateChecker>(); }
    std::unique_ptr<LiveActivityCoordinator> makeLiveActivities(Scheduler &scheduler) override
    {
        journal << "make liveActivities";
        return std::make_unique<LiveActivityCoordinator>(scheduler);
    }
    std::unique_ptr<ClipboardManager> makeClipboard(SettingsStore *settings) override
    {
        journal << "make clipboard";
        return std::make_unique<ClipboardManager>(settings, clipboard, scheduler, scheduler,
                                                  ClipboardManager::Files::standard());
    }
    std::unique_ptr<ShelfManager> makeShelf(SettingsStore *settings) override
    {
        journal << "make shelf";
        return std::make_unique<JournalShelf>(settings);
    }
    std::unique_ptr<WindowSnapper> makeSnapper(SettingsStore *settings, Scheduler &scheduler) override
    {
        journal << "make snapper";
        return std::make_unique<JournalSnapper>(settings, scheduler);
    }
    std::unique_ptr<CaptureService> makeCapture(ShelfManager *shelf, LiveActivityCoordinator *coordinator) override
    {
        journal << "make capture";
        return std::make_unique<JournalCapture>(shelf, coordinator);
    }
    std::unique_ptr<TimerManager> makeTimer(LiveActivityCoordinator *coordinator) override
    {
        journal << "make timer";
        return std::make_unique<TimerManager>(coordinator);
    }
    std::unique_ptr<MeetingManager> makeMeetings(LiveActivityCoordinator *coordinator) override
    {
        journal << "make meetings";
        return std::make_unique<JournalMeetings>(coordinator);
    }
    std::unique_ptr<HUDManager> makeHUD(LiveActivityCoordinator *coordinator, Scheduler &scheduler) override
    {
        journal << "make hud";
        return std::make_unique<JournalHUD>(coordinator, m_levels, scheduler, Clock::system());
    }
    std::unique_ptr<DownloadManager> makeDownloads(LiveActivityCoordinator *coordinator) override
    {
        journal << "make downloads";
        return std::make_unique<JournalDownloads>(coordinator);
    }
    std::unique_ptr<DeviceBatteryManager> makeDeviceBattery(LiveActivityCoordinator *coordinator) override
    {
        journal << "make deviceBattery";
        return std::make_unique<JournalDeviceBattery>(coordinator);
    }
    std::unique_ptr<AgentMonitor> makeAgents(LiveActivityCoordinator *coordinator, Scheduler &scheduler) override
    {
        journal << "make agents";
        return std::make_unique<JournalAgents>(coordinator, scheduler);
    }
    std::unique_ptr<DueAlertMonitor> makeDueAlerts(LiveActivityCoordinator *coordinator, Scheduler &scheduler) override
    {
        journal << "make dueAlerts";
        return std::make_unique<JournalDueAlerts>(coordinator, scheduler);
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
    std::unique_ptr<QObject> beginActivity(const QString &reason) override
    {
        journal << "beginActivity: " + reason;
        return std::make_unique<QObject>();
    }
    void warmUpAudio() override { journal << "audio.warmUp"; }
    void startScreenTime() override { journal << "screenTime.start"; }
    bool approvalHookInstalled() override { return hookInstalled; }
    bool writeApprovalScript() override
    {
        journal << "approvalHook.writeScript";
        return true;
    }

    ManualScheduler scheduler;
    FakeSystemClipboard clipboard;
    bool hasScreen = true;
    bool hookInstalled = true;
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
