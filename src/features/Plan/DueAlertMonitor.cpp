#include "DueAlertMonitor.h"

DueAlertMonitor::DueAlertMonitor(std::unique_ptr<DueReminderSource> source, LiveActivityCoordinator *coordinator,
                                 Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_source(std::move(source)), m_coordinator(coordinator), m_scheduler(scheduler)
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
    if (m_timer.isActive() || !m_source->isAvailable())
        return;
    m_timer = m_scheduler.every(checkInterval, [this] { m_source->checkDue(); });
    m_source->checkDue();
    Q_EMIT timerChanged();
}
