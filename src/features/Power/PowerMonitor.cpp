#include "PowerMonitor.h"

PowerMonitor::PowerMonitor(QObject *parent) : QObject(parent) {}

PowerMonitor::~PowerMonitor() = default;

void PowerMonitor::start() {}

void PowerMonitor::setKeepAwake(bool on)
{
    m_keepAwakeWanted = on;
}

void PowerMonitor::flush()
{
    if (m_keepAwakeAssertion != 0 || m_keepAwakeWanted)
        setKeepAwake(false);
}

void PowerMonitor::refresh() {}

void PowerMonitor::setShouldReduceAnimations(bool value)
{
    if (m_shouldReduceAnimations == value)
        return;
    m_shouldReduceAnimations = value;
    Q_EMIT changed();
}
