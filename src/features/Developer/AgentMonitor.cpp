#include "AgentMonitor.h"

AgentMonitor::AgentMonitor(LiveActivityCoordinator *coordinator, Scheduler &scheduler,
                           QObject *parent)
    : QObject(parent), m_coordinator(coordinator), m_scheduler(scheduler)
{
}

AgentMonitor::~AgentMonitor() = default;

void AgentMonitor::invalidateTimer()
{
    if (!m_timer.isActive())
        return;
    m_timer.cancel();
    Q_EMIT timerChanged();
}

void AgentMonitor::start()
{
    if (m_timer.isActive())
        return;
    refresh();
    m_timer = m_scheduler.every(3.0, [this] { refresh(); });
    Q_EMIT timerChanged();
}

void AgentMonitor::refresh() {}
