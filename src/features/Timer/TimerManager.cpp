#include "TimerManager.h"

TimerManager::TimerManager(LiveActivityCoordinator *coordinator, QObject *parent)
    : QObject(parent), m_coordinator(coordinator)
{
}

TimerManager::~TimerManager() = default;
