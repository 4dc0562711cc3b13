#include "AgentMonitor.h"

#include "ApprovalHook.h"

AgentMonitor::AgentMonitor(std::unique_ptr<AgentSessionSource> source, LiveActivityCoordinator *coordinator,
                           Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_coordinator(coordinator), m_scheduler(scheduler)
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
    if (ApprovalHook::isInstalled())
        ApprovalHook::writeScript();
    wake();
}

void AgentMonitor::wake()
{
    if (m_timer.isActive() || !m_source->isAvailable())
        return;
    m_source->refresh();
    m_timer = m_scheduler.every(refreshInterval, [this] { m_source->refresh(); });
    Q_EMIT timerChanged();
}
