#pragma once

#include "Scheduler.h"

#include <QObject>
#include <functional>

class LiveActivityCoordinator;

// The coding-agent session monitor. Until the session scan is wired in it finds no sessions;
// its refresh timer still runs so start and sleep/wake behave as they will.
class AgentMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isTimerRunning READ isTimerRunning NOTIFY timerChanged)

public:
    explicit AgentMonitor(LiveActivityCoordinator *coordinator, Scheduler &scheduler,
                          QObject *parent = nullptr);
    ~AgentMonitor() override;

    // Set by a notch controller; called when the user taps the monitor's waiting notice.
    std::function<void()> onRequestOpen;

    bool isTimerRunning() const { return m_timer.isActive(); }
    // The monitor has no stop: the owner invalidates the timer on sleep and at quit.
    void invalidateTimer();

    // Only when no timer runs: one refresh now, then one every 3 s.
    virtual void start();

Q_SIGNALS:
    void timerChanged();

protected:
    virtual void refresh();
    LiveActivityCoordinator *coordinator() const { return m_coordinator; }

private:
    LiveActivityCoordinator *m_coordinator;
    Scheduler &m_scheduler;
    TaskHandle m_timer;
};
