#include "StandardAppServices.h"

#include "AgentMonitor.h"
#include "AppDelegate.h"
#include "ApprovalHook.h"
#include "AudioOutput.h"
#include "CaptureService.h"
#include "ClipboardManager.h"
#include "Clock.h"
#include "DesktopMusicPlatform.h"
#include "QtSystemClipboard.h"
#include <QGuiApplication>
#include "DeviceBatteryManager.h"
#include "DownloadManager.h"
#include "DueAlertMonitor.h"
#include "HUDManager.h"
#include "LinuxSystemLevels.h"
#include "LiveActivityCoordinator.h"
#include "MeetingManager.h"
#include "MusicManager.h"
#include "PowerMonitor.h"
#include "ProcessRunner.h"
#include "PulseAudioServer.h"
#include "Scheduler.h"
#include "ScreenTimeTracker.h"
#include "SettingsStore.h"
#include "ShelfManager.h"
#include "SleepWakeEvents.h"
#include "TimerManager.h"
#include "TrayStatusItem.h"
#include "UpdateChecker.h"
#include "UserDefaults.h"
#include "WindowManager.h"
#include "WindowManagerHost.h"
#include "WindowSnapper.h"

#include <QDBusConnection>

StandardAppServices::StandardAppServices() = default;

StandardAppServices::~StandardAppServices() = default;

std::unique_ptr<SettingsStore> StandardAppServices::makeSettings()
{
    return std::make_unique<SettingsStore>();
}

std::unique_ptr<MusicManager> StandardAppServices::makeMusic()
{
    MusicEnvironment environment;
    environment.sources = std::make_shared<StandardMediaSources>(QtScheduler::shared(), Clock::system(),
                                                                 ProcessRunner::shared());
    environment.apps = std::make_shared<DesktopPlayerApps>(QDBusConnection::sessionBus());
    environment.defaults = &UserDefaults::standard();
    return std::make_unique<MusicManager>(environment);
}

std::unique_ptr<PowerMonitor> StandardAppServices::makePower()
{
    return std::make_unique<PowerMonitor>();
}

std::unique_ptr<UpdateChecker> StandardAppServices::makeUpdater()
{
    return std::make_unique<UpdateChecker>();
}

std::unique_ptr<LiveActivityCoordinator> StandardAppServices::makeLiveActivities(Scheduler &scheduler)
{
    return std::make_unique<LiveActivityCoordinator>(scheduler);
}

std::unique_ptr<ClipboardManager> StandardAppServices::makeClipboard(SettingsStore *settings)
{
    static QtSystemClipboard clipboard(QGuiApplication::clipboard());
    return std::make_unique<ClipboardManager>(settings, clipboard, QtScheduler::shared(), Clock::system(),
                                              ClipboardManager::Files::standard());
}

std::unique_ptr<ShelfManager> StandardAppServices::makeShelf(SettingsStore *settings)
{
    return std::make_unique<ShelfManager>(settings);
}

std::unique_ptr<WindowSnapper> StandardAppServices::makeSnapper(SettingsStore *settings, Scheduler &scheduler)
{
    return std::make_unique<WindowSnapper>(settings, scheduler);
}

std::unique_ptr<CaptureService> StandardAppServices::makeCapture(ShelfManager *shelf, LiveActivityCoordinator *coordinator)
{
    return std::make_unique<CaptureService>(shelf, coordinator);
}

std::unique_ptr<TimerManager> StandardAppServices::makeTimer(LiveActivityCoordinator *coordinator)
{
    return std::make_unique<TimerManager>(coordinator);
}

std::unique_ptr<MeetingManager> StandardAppServices::makeMeetings(LiveActivityCoordinator *coordinator)
{
    return std::make_unique<MeetingManager>(coordinator);
}

std::unique_ptr<HUDManager> StandardAppServices::makeHUD(LiveActivityCoordinator *coordinator, Scheduler &scheduler)
{
    if (!m_levels) {
        m_audio = std::make_unique<PulseAudioServer>(QtScheduler::shared());
        m_levels = std::make_unique<LinuxSystemLevels>(*m_audio);
    }
    return std::make_unique<HUDManager>(coordinator, *m_levels, scheduler, Clock::system());
}

std::unique_ptr<DownloadManager> StandardAppServices::makeDownloads(LiveActivityCoordinator *coordinator)
{
    return std::make_unique<DownloadManager>(coordinator);
}

std::unique_ptr<DeviceBatteryManager> StandardAppServices::makeDeviceBattery(LiveActivityCoordinator *coordinator)
{
    return std::make_unique<DeviceBatteryManager>(coordinator);
}

std::unique_ptr<AgentMonitor> StandardAppServices::makeAgents(LiveActivityCoordinator *coordinator, Scheduler &scheduler)
{
    return std::make_unique<AgentMonitor>(coordinator, scheduler);
}

std::unique_ptr<DueAlertMonitor> StandardAppServices::makeDueAlerts(LiveActivityCoordinator *coordinator,
                                                                   Scheduler &scheduler)
{
    return std::make_unique<DueAlertMonitor>(coordinator, scheduler);
}

std::unique_ptr<PanelHost> StandardAppServices::makeWindowManager(AppDelegate &delegate)
{
    const NotchServices services{&delegate.settings(), &delegate.music(),          &delegate.clipboard(),
                                 &delegate.shelf(),    &delegate.power(),          &delegate.snapper(),
                                 &delegate.capture(),  &delegate.updater(),        &delegate.liveActivities(),
                                 &delegate.timer(),    &delegate.meetingManager(), &delegate.deviceBattery(),
                                 &delegate.agents()};
    return std::make_unique<WindowManagerHost>(WindowManager::createForDesktop(services, QtScheduler::shared()));
}

std::unique_ptr<StatusItem> StandardAppServices::makeStatusItem(AppDelegate &delegate)
{
    auto tray = std::make_unique<TrayStatusItem>(delegate);
    tray->show();
    m_tray = tray.get();
    return tray;
}

std::unique_ptr<QObject> StandardAppServices::beginActivity(const QString &reason)
{
    return std::make_unique<IdleInhibitor>(QDBusConnection::systemBus(), QStringLiteral("Halyn"), reason);
}

void StandardAppServices::warmUpAudio()
{
    AudioOutput::warmUp();
}

void StandardAppServices::startScreenTime()
{
    ScreenTimeTracker::shared().start();
}

bool StandardAppServices::approvalHookInstalled()
{
    return ApprovalHook::isInstalled();
}

bool StandardAppServices::writeApprovalScript()
{
    return ApprovalHook::writeScript();
}
