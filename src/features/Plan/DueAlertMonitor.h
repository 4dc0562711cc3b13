#pragma once

#include "Scheduler.h"

#include <QObject>
#include <QSet>
#include <QString>

class LiveActivityCoordinator;

// Alerts when a reminder falls due. Until the reminders store is wired in, a check finds
// nothing due; its timer still runs so start and sleep/wake behave as they will.
class DueAlertMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isTimerRunning READ isTimerRunning NOTIFY timerChanged)

public:
    static constexpr double checkInterval = 30.0;

    DueAlertMonitor(LiveActivityCoordinator *coordinator, Scheduler &scheduler, QObject *parent = nullptr);
    ~DueAlertMonitor() override;

    bool isTimerRunning() const { return m_timer.isActive(); }
    // The monitor has no stop: the owner invalidates the timer on sleep and at quit.
    void invalidateTimer();

    // Only when no timer runs: a check every 30 s, and one now.
    virtual void start();

Q_SIGNALS:
    void timerChanged();

protected:
    virtual void check();
    LiveActivityCoordinator *coordinator() const { return m_coordinator; }
    // Keys of the reminders already alerted, so each alerts once.
    QSet<QString> &alerted() { return m_alerted; }

private:
    LiveActivityCoordinator *m_coordinator;
    Scheduler &m_scheduler;
    TaskHandle m_timer;
    QSet<QString> m_alerted;
};
