#include "DeviceBatteryManager.h"

DeviceBatteryManager::DeviceBatteryManager(LiveActivityCoordinator *coordinator, QObject *parent)
    : QObject(parent), m_coordinator(coordinator)
{
}

DeviceBatteryManager::~DeviceBatteryManager() = default;

void DeviceBatteryManager::start()
{
    if (m_running)
        return;
    m_running = true;
    Q_EMIT isRunningChanged();
}

void DeviceBatteryManager::stop()
{
    if (!m_running)
        return;
    m_running = false;
    if (!m_devices.isEmpty()) {
        m_devices.clear();
        Q_EMIT devicesChanged();
    }
    Q_EMIT isRunningChanged();
}
