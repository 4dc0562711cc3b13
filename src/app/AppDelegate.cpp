#include "AppDelegate.h"

#include "AgentMonitor.h"
#include "AppPaths.h"
#include "AppServices.h"
#include "AtomicFile.h"
#include "CaptureService.h"
#include "ClipboardManager.h"
#include "DeviceBatteryManager.h"
#include "DownloadManager.h"
#include "DueAlertMonitor.h"
#include "HUDManager.h"
#include "HotkeyManager.h"
#include "LiveActivityCoordinator.h"
#include "MeetingManager.h"
#include "MusicManager.h"
#include "NotchViewModel.h"
#include "PowerMonitor.h"
#include "ScreenChangeWatcher.h"
#include "SettingsStore.h"
#include "ShelfManager.h"
#include "SleepWakeEvents.h"
#include "TerminationSignals.h"
#include "TimerManager.h"
#include "UpdateChecker.h"
#include "WindowSnapper.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace {
// The managers built on first use: one slot each, filled once.
template <typename T, typename Make>
T &built(std::unique_ptr<T> &slot, Make make)
{
    if (!slot)
        slot = make();
    return *slot;
}
}

AppDelegate::AppDelegate(Environment environment, QObject *parent)
    : QObject(parent), m_env(environment)
{
    m_settings = m_env.services.makeSettings();
    m_music = m_env.services.makeMusic();
    m_power = m_env.services.makePower();
    m_updater = m_env.services.makeUpdater();
    m_liveActivities = m_env.services.makeLiveActivities(m_env.scheduler);
    m_hotkey = std::make_unique<HotkeyManager>(m_env.keyGrabber);
}

AppDelegate::~AppDelegate()
{
    // The window manager goes first; the snapper must not keep pointing at it.
    if (m_snapper)
        m_snapper->setWindowManager(nullptr);
}

ClipboardManager &AppDelegate::clipboard()
{
    return built(m_clipboard, [&] { return m_env.services.makeClipboard(m_settings.get()); });
}

ShelfManager &AppDelegate::shelf()
{
    return built(m_shelf, [&] { return m_env.services.makeShelf(m_settings.get()); });
}

WindowSnapper &AppDelegate::snapper()
{
    return built(m_snapper, [&] { return m_env.services.makeSnapper(m_settings.get(), m_env.scheduler); });
}

CaptureService &AppDelegate::capture()
{
    return built(m_capture, [&] { return m_env.services.makeCapture(&shelf(), m_liveActivities.get()); });
}

TimerManager &AppDelegate::timer()
{
    return built(m_timer, [&] { return m_env.services.makeTimer(m_liveActivities.get()); });
}

MeetingManager &AppDelegate::meetingManager()
{
    return built(m_meetingManager, [&] { return m_env.services.makeMeetings(m_liveActivities.get()); });
}

HUDManager &AppDelegate::hud()
{
    return built(m_hud, [&] { return m_env.services.makeHUD(m_liveActivities.get(), m_env.scheduler); });
}

DownloadManager &AppDelegate::downloads()
{
    return built(m_downloads, [&] { return m_env.services.makeDownloads(m_liveActivities.get()); });
}

DeviceBatteryManager &AppDelegate::deviceBattery()
{
    return built(m_deviceBattery, [&] { return m_env.services.makeDeviceBattery(m_liveActivities.get()); });
}

AgentMonitor &AppDelegate::agents()
{
    return built(m_agents, [&] { return m_env.services.makeAgents(m_liveActivities.get(), m_env.scheduler); });
}

DueAlertMonitor &AppDelegate::dueAlerts()
{
    return built(m_dueAlerts, [&] { return m_env.services.makeDueAlerts(m_liveActivities.get(), m_env.scheduler); });
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_launched)
        return;
    m_launched = true;

    m_env.termination.listen([this](int) { quit(); });
    m_activity = m_env.services.beginActivity(activityReason);

    // The window manager is handed these; build them in this order.
    clipboard();
    shelf();
    snapper();
    capture();
    timer();
    meetingManager();
    deviceBattery();
    agents();
    m_windowManager = m_env.services.makeWindowManager(*this);
    m_windowManager->rebuild();
    snapper().setWindowManager(m_windowManager->snapPanelSource());

    m_music->start();
    m_env.services.warmUpAudio();
    clipboard().start();
    shelf().load();
    shelf().startScreenshotWatcher();
    m_power->start();
    m_power->setKeepAwake(m_settings->keepAwake());
    snapper().start();
    snapper().promptForAccessibilityIfNeeded(false);
    meetingManager().start();
    hud().bind(m_power.get(), &shelf());
    hud().startSystemHUD();
    downloads().start();
    deviceBattery().start();
    agents().start();
    if (m_env.services.approvalHookInstalled())
        m_env.services.writeApprovalScript();
    dueAlerts().start();
    m_env.services.startScreenTime();

    m_hotkey->onToggle = [this] { toggleFromHotkey(); };
    m_hotkey->onScreenshot = [this] { screenshotFromHotkey(); };
    m_hotkey->registerKeys();

    m_statusItem = m_env.services.makeStatusItem(*this);

    observeScreens();
    observeSleepWake();
    observeSettings();
    welcomeIfFirstLaunch();
}

void AppDelegate::toggleFromHotkey()
{
    NotchViewModel *vm = m_windowManager ? m_windowManager->firstViewModel() : nullptr;
    if (!vm)
        return;
    if (!vm->isOpen())
        vm->open();
    else
        vm->close();
    if (vm->isOpen())
        vm->scheduleIdleClose(hotkeyIdleClose);
}

void AppDelegate::screenshotFromHotkey()
{
    // The key stays claimed while the setting is off; the press is just ignored.
    if (m_settings->screenshotHotkey())
        capture().runScreenshot(true);
}

void AppDelegate::observeScreens()
{
    connect(&m_env.screens, &ScreenChangeWatcher::screensChanged, this, [this] { scheduleScreenRebuild(); });
}

void AppDelegate::scheduleScreenRebuild()
{
    // A burst of changes gives one rebuild, a second after the last.
    m_screenRebuildWork = m_env.scheduler.after(screenRebuildDelay, [this] {
        if (m_windowManager)
            m_windowManager->rebuild();
    });
}

void AppDelegate::observeSleepWake()
{
    connect(&m_env.sleepWake, &SleepWakeEvents::systemWillSleep, this, &AppDelegate::systemWillSleep);
    connect(&m_env.sleepWake, &SleepWakeEvents::screensDidSleep, this, &AppDelegate::screensDidSleep);
    connect(&m_env.sleepWake, &SleepWakeEvents::screensDidWake, this, &AppDelegate::screensDidWake);
    connect(&m_env.sleepWake, &SleepWakeEvents::systemDidWake, this, &AppDelegate::systemDidWake);
}

void AppDelegate::systemWillSleep()
{
    suspendMonitors();
}

void AppDelegate::screensDidSleep()
{
    suspendMonitors();
}

void AppDelegate::screensDidWake()
{
    resumeMonitors();
}

void AppDelegate::systemDidWake()
{
    resumeMonitors();
    scheduleScreenRebuild();
}

// The now-playing model, clipboard, meetings, screen time and power monitor keep running.
void AppDelegate::suspendMonitors()
{
    if (!m_launched || m_terminated)
        return;
    hud().stopSystemHUD();
    agents().invalidateTimer();
    dueAlerts().invalidateTimer();
    deviceBattery().stop();
    downloads().stop();
}

// Each start does nothing when its monitor already runs.
void AppDelegate::resumeMonitors()
{
    if (!m_launched || m_terminated)
        return;
    hud().startSystemHUD();
    agents().start();
    dueAlerts().start();
    deviceBattery().start();
    downloads().start();
    m_power->refresh();
}

void AppDelegate::observeSettings()
{
    connect(m_settings.get(), &SettingsStore::changed, this, [this] {
        m_settingsDebounceWork = m_env.scheduler.after(settingsDebounce, [this] { applySettings(); });
    });
}

void AppDelegate::applySettings()
{
    const std::optional<bool> applied = m_windowManager->appliedAllDisplays();
    if (!applied || *applied != m_settings->showOnAllDisplays())
        m_windowManager->rebuild();
    m_power->setKeepAwake(m_settings->keepAwake());
    clipboard().applyLimit();
}

void AppDelegate::welcomeIfFirstLaunch()
{
    if (m_settings->hasLaunchedBefore())
        return;
    m_settings->setHasLaunchedBefore(true);
    m_welcomeWork = m_env.scheduler.after(welcomeDelay, [this] {
        NotchViewModel *vm = m_windowManager->firstViewModel();
        if (!vm)
            return;
        vm->open(NotchTab::nowPlaying);
        vm->scheduleIdleClose(welcomeIdleClose);
    });
}

void AppDelegate::togglePanel()
{
    NotchViewModel *vm = m_windowManager ? m_windowManager->firstViewModel() : nullptr;
    if (!vm)
        return;
    if (!vm->isOpen())
        vm->open();
    else
        vm->close();
    if (vm->isOpen())
        vm->scheduleIdleClose(menuIdleClose);
}

void AppDelegate::openSettings()
{
    NotchViewModel *vm = m_windowManager ? m_windowManager->firstViewModel() : nullptr;
    if (!vm)
        return;
    vm->open(NotchTab::settings);
    vm->scheduleIdleClose(settingsIdleClose);
}

bool AppDelegate::launchAtLoginEnabled() const
{
    return m_settings->launchAtLoginEnabled();
}

void AppDelegate::toggleLaunchAtLogin()
{
    // The entry on disk decides, not the check mark we last drew.
    m_settings->setLaunchAtLogin(!m_settings->launchAtLoginEnabled());
}

void AppDelegate::setMenuTracking(bool open)
{
    if (m_windowManager)
        m_windowManager->setMenuTracking(open);
}

void AppDelegate::quit()
{
    Q_EMIT terminateRequested();
}

void AppDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    m_screenRebuildWork.cancel();
    m_settingsDebounceWork.cancel();
    m_welcomeWork.cancel();

    if (m_power->keepAwakeAssertion() != 0)
        m_power->setKeepAwake(false);
    m_music->stop();
    capture().stopRecording();
    m_hotkey->unregister();
    clipboard().flush();
    saveItems(shelf().items(), QStringLiteral("shelf.json"));
    meetingManager().stop();
    downloads().stop();
    deviceBattery().stop();
    agents().invalidateTimer();
    dueAlerts().invalidateTimer();
    hud().stopSystemHUD();
}

// A quit-time write must never cost the history: it replaces the file atomically, and a file
// that is not JSON is set aside first rather than overwritten.
void AppDelegate::saveItems(const QVariantList &items, const QString &fileName)
{
    JsonStoreFile file(QDir(AppPaths::support()).filePath(fileName));
    file.loadJson();
    file.saveJson(QJsonDocument(QJsonArray::fromVariantList(items)));
}
