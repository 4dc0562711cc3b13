#pragma once

#include "AgentSessionSource.h"
#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "Scheduler.h"

#include <QObject>
#include <functional>
#include <memory>

class LiveActivityCoordinator;

// The coding-agent session monitor: refreshes its sessions every 3 s while its source has
// something to watch; with nothing to watch no timer runs.
class AgentMonitor : public QObject, public AppFeature {
    Q_OBJECT
    Q_PROPERTY(bool isTimerRunning READ isTimerRunning NOTIFY timerChanged)

public:
    static constexpr double refreshInterval = 3.0;

    AgentMonitor(std::unique_ptr<AgentSessionSource> source, LiveActivityCoordinator *coordinator,
                 Scheduler &scheduler, QObject *parent = nullptr);
    ~AgentMonitor() override;
    static AgentMonitor *create(QQmlEngine *engine, QJSEngine *) { return FeatureRegistry::singleton<AgentMonitor>(engine); }

    // Set by a notch controller; called when the user taps the monitor's waiting notice.
    std::function<void()> onRequestOpen;

    bool isTimerRunning() const { return m_timer.isActive(); }
    void invalidateTimer();

    // At launch: rewrites the approval hook's scripts when the hook is installed, then resumes.
    void start() override;
    void sleep() override { invalidateTimer(); }
    // Only when no timer runs: one refresh now, then one every 3 s.
    void wake() override;
    void flush() override { invalidateTimer(); }

Q_SIGNALS:
    void timerChanged();

private:
    std::unique_ptr<AgentSessionSource> m_source;
    LiveActivityCoordinator *m_coordinator;
    Scheduler &m_scheduler;
    TaskHandle m_timer;
};
