#include "ScreenTimeTracker.h"

void ScreenTimeTracker::start()
{
    if (m_started)
        return;
    m_started = true;
    Q_EMIT isStartedChanged();
}
