#include "DueAlertMonitor.h"

DueAlertMonitor::DueAlertMonitor(LiveActivityCoordinator *coordinator, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_coordinator(coordinator), m_scheduler(scheduler)
{
}

DueAlertMonitor::~DueAlertMonitor() = default;

void DueAlertMonitor::invalidateTimer()
{
    if (!m_timer.isActive())
        return;
    m_timer.cancel();
    Q_EMIT timerChanged();
}

void DueAlertMonitor::start()
{
    if (m_timer.isActive())
        return;
    m_timer = m_scheduler.every(checkInterval, [this] { check(); });
    check();
    Q_EMIT timerChanged();
}

void DueAlertMonitor::check() {}
