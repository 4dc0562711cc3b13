#include "ScreenTimeTracker.h"

#include <QQmlEngine>

ScreenTimeTracker &ScreenTimeTracker::shared()
{
    static ScreenTimeTracker *instance = new ScreenTimeTracker;
    return *instance;
}

ScreenTimeTracker *ScreenTimeTracker::create(QQmlEngine *, QJSEngine *)
{
    ScreenTimeTracker *tracker = &shared();
    QQmlEngine::setObjectOwnership(tracker, QQmlEngine::CppOwnership);
    return tracker;
}

void ScreenTimeTracker::start()
{
    if (m_started)
        return;
    m_started = true;
    Q_EMIT isStartedChanged();
}
