/*
 * Builds the stores and services in one private Parts object, hands their addresses to a window
 * manager and owns all of it until destruction. Construction only wires them together; start()
 * sets music and power going and then has the panels built and watched.
 */
#include "NotchShell.h"

#include "AgentMonitor.h"
#include "CaptureService.h"
#include "ClipboardManager.h"
#include "DeviceBatteryManager.h"
#include "LiveActivityCoordinator.h"
#include "MeetingManager.h"
#include "MusicManager.h"
#include "PowerMonitor.h"
#include "SettingsStore.h"
#include "ShelfManager.h"
#include "TimerManager.h"
#include "UpdateChecker.h"
#include "WindowManager.h"

// Declaration order is construction order: a member may take the address only of those above it,
// as capture does of shelf and activities, and it is destroyed before them.
struct NotchShell::Parts {
    Scheduler &scheduler = QtScheduler::shared();
    SettingsStore settings;
    MusicManager music;
    PowerMonitor power;
    UpdateChecker updater;
    LiveActivityCoordinator activities{scheduler};
    ClipboardManager clipboard{&settings};
    ShelfManager shelf{&settings};
    CaptureService capture{&shelf, &activities};
    TimerManager timer{&activities};
    MeetingManager meetings{&activities};
    DeviceBatteryManager deviceBattery{&activities};
    AgentMonitor agents{&activities, scheduler};

    // Filled in by the shell's constructor body, once the services it is given exist.
    std::unique_ptr<WindowManager> windowManager;
};

NotchShell::NotchShell() : m(std::make_unique<Parts>())
{
    NotchServices services{&m->settings, &m->music,    &m->clipboard,  &m->shelf,
                           &m->power,    &m->capture,  &m->updater,    &m->activities,
                           &m->timer,    &m->meetings, &m->deviceBattery, &m->agents};
    m->windowManager = WindowManager::createForDesktop(services, m->scheduler);
}

NotchShell::~NotchShell()
{
    // Panels go before the services their views read.
    m->windowManager.reset();
}

void NotchShell::start()
{
    m->music.start();
    m->power.start();
    m->windowManager->rebuild();
    m->windowManager->watchForChanges();
}

WindowManager &NotchShell::windowManager() const
{
    return *m->windowManager;
}
