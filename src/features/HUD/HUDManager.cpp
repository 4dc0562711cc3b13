#include "HUDManager.h"

#include "ShelfManager.h"

HUDManager::HUDManager(LiveActivityCoordinator *coordinator, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_coordinator(coordinator), m_scheduler(scheduler)
{
}

HUDManager::~HUDManager() = default;

void HUDManager::bind(PowerMonitor *power, ShelfManager *shelf)
{
    // `this` as context: the subscriptions end with the manager.
    if (power)
        connect(power, &PowerMonitor::powerEvent, this, [this](const PowerMonitor::PowerEvent &event) {
            flashBattery(event);
        });
    if (shelf)
        connect(shelf, &ShelfManager::screenshotEvent, this, [this](const QImage &thumbnail) {
            flashScreenshot(thumbnail);
        });
}

// No level reader yet, so there is nothing to poll.
void HUDManager::startSystemHUD() {}

void HUDManager::stopSystemHUD()
{
    setPolling(false);
}

void HUDManager::flashBattery(const PowerMonitor::PowerEvent &) {}

void HUDManager::flashScreenshot(const QImage &) {}
