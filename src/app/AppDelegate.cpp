#include "AppDelegate.h"

#include "AppServices.h"
#include "BackgroundRunner.h"
#include "CaptureService.h"
#include "Clock.h"
#include "FeatureCatalog.h"
#include "HotkeyManager.h"
#include "LiveActivityCoordinator.h"
#include "NotchViewModel.h"
#include "PowerMonitor.h"
#include "ScreenChangeWatcher.h"
#include "SettingsStore.h"
#include "SleepWakeEvents.h"
#include "TerminationSignals.h"
#include "WindowSnapper.h"

AppDelegate::AppDelegate(Environment environment, QObject *parent) : QObject(parent), m_env(environment)
{
    m_settings = m_env.services.makeSettings();
    m_liveActivities = m_env.services.makeLiveActivities(m_env.scheduler);
    m_hotkey = std::make_unique<HotkeyManager>(m_env.keyGrabber);
    m_features.share(m_settings.get());
    m_features.share(m_liveActivities.get());
    m_env.services.buildFeatures(m_features,
                                 FeatureContext{*m_settings, *m_liveActivities, m_env.scheduler, Clock::system()});
}

AppDelegate::~AppDelegate()
{
    // The window manager goes first; the snapper must not keep pointing at it.
    if (auto *snapper = m_features.get<WindowSnapper>())
        snapper->setWindowManager(nullptr);
    m_statusItem.reset();
    m_windowManager.reset();
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (m_launched || m_terminated)
        return;
    m_launched = true;

    m_env.termination.listen([this](int) { quit(); });

    // The panels exist, and the snapper knows them, before any feature starts.
    m_windowManager = m_env.services.makeWindowManager(*this);
    m_windowManager->rebuild();
    if (auto *snapper = m_features.get<WindowSnapper>())
        snapper->setWindowManager(m_windowManager->snapPanelSource());

    for (AppFeature *feature : m_features.lifecycle())
        feature->start();
    applyKeepAwake();

    m_hotkey->onToggle = [this](quint32 time) { togglePanelFromKeyboard(time); };
    m_hotkey->onScreenshot = [this] { screenshotFromHotkey(); };
    m_hotkey->setScreenshotEnabled(m_settings->screenshotHotkey());
    m_hotkey->registerKeys();

    m_statusItem = m_env.services.makeStatusItem(*this);

    observeScreens();
    observeSleepWake();
    observeSettings();
    welcomeIfFirstLaunch();
}

void AppDelegate::screenshotFromHotkey()
{
    // A press already queued when the setting went off is dropped.
    if (!m_settings->screenshotHotkey())
        return;
    if (auto *capture = m_features.get<CaptureService>())
        capture->runScreenshot(true);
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
    suspendFeatures();
}

void AppDelegate::screensDidSleep()
{
    suspendFeatures();
}

void AppDelegate::screensDidWake()
{
    resumeFeatures();
}

void AppDelegate::systemDidWake()
{
    resumeFeatures();
    scheduleScreenRebuild();
}

void AppDelegate::suspendFeatures()
{
    if (!m_launched || m_terminated)
        return;
    for (AppFeature *feature : m_features.lifecycle())
        feature->sleep();
}

void AppDelegate::resumeFeatures()
{
    if (!m_launched || m_terminated)
        return;
    for (AppFeature *feature : m_features.lifecycle())
        feature->wake();
}

void AppDelegate::observeSettings()
{
    connect(m_settings.get(), &SettingsStore::changed, this,
            [this] { m_settingsDebounceWork = m_env.scheduler.after(settingsDebounce, [this] { applySettings(); }); });
}

void AppDelegate::applySettings()
{
    const std::optional<bool> applied = m_windowManager->appliedAllDisplays();
    if (!applied || *applied != m_settings->showOnAllDisplays())
        m_windowManager->applyAllDisplays();
    applyKeepAwake();
    m_hotkey->setScreenshotEnabled(m_settings->screenshotHotkey());
}

void AppDelegate::applyKeepAwake()
{
    if (auto *power = m_features.get<PowerMonitor>())
        power->setKeepAwake(m_settings->keepAwake());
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
        vm->open(NotchTab::NowPlaying);
        vm->scheduleIdleClose(welcomeIdleClose);
    });
}

void AppDelegate::reopen()
{
    NotchViewModel *vm = m_windowManager ? m_windowManager->firstViewModel() : nullptr;
    if (!vm)
        return;
    if (!vm->isOpen())
        vm->open();
    vm->scheduleIdleClose(hotkeyIdleClose);
}

void AppDelegate::togglePanel(double idleClose)
{
    toggle(idleClose, std::nullopt);
}

void AppDelegate::togglePanelFromKeyboard(quint32 pressTime)
{
    toggle(hotkeyIdleClose, pressTime);
}

void AppDelegate::toggle(double idleClose, std::optional<quint32> keyboardPress)
{
    NotchViewModel *vm = m_windowManager ? m_windowManager->firstViewModel() : nullptr;
    if (!vm)
        return;
    if (!vm->isOpen() && keyboardPress)
        vm->openFromKeyboard(*keyboardPress);
    else if (!vm->isOpen())
        vm->open();
    else
        vm->close();
    if (vm->isOpen())
        vm->scheduleIdleClose(idleClose);
}

void AppDelegate::openSettings()
{
    NotchViewModel *vm = m_windowManager ? m_windowManager->firstViewModel() : nullptr;
    if (!vm)
        return;
    vm->open(NotchTab::Settings);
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
    shutDown(false);
}

void AppDelegate::displayLost()
{
    shutDown(true);
}

// Each feature stops and writes what it loaded and changed; a store that never loaded writes
// nothing. Then a login entry change still on its way and the preferences, which a feature's
// flush may have changed. Last, the pool's jobs and those of the own threads (a sound, the media
// adapter's lines) are given time to end: they use the features' layers (a keyring look its
// secret store), which end with this delegate; a job that does not end in time (a look-up on a
// stuck bus, a hung sound server) is left running, never waited for.
void AppDelegate::shutDown(bool displayGone)
{
    if (m_terminated)
        return;
    m_terminated = true;
    m_screenRebuildWork.cancel();
    m_settingsDebounceWork.cancel();
    m_welcomeWork.cancel();

    // The grabs went with the X server.
    if (!displayGone)
        m_hotkey->unregister();
    const auto &features = m_features.lifecycle();
    for (auto it = features.rbegin(); it != features.rend(); ++it)
        (*it)->flush();
    m_settings->flush();
    m_backgroundWorkLeft = !ThreadPoolRunner::waitForAll(m_env.backgroundWait);
}
