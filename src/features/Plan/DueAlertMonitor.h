#pragma once

#include "AppFeature.h"
#include "DueReminderSource.h"
#include "Scheduler.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <memory>

class LiveActivityCoordinator;

// Alerts when a reminder falls due: a check every 30 s while there are reminders to watch;
// with none, no timer runs.
class DueAlertMonitor : public QObject, public AppFeature {
    Q_OBJECT
    Q_PROPERTY(bool isTimerRunning READ isTimerRunning NOTIFY timerChanged)

public:
    static constexpr double checkInterval = 30.0;

    DueAlertMonitor(std::unique_ptr<DueReminderSource> source, LiveActivityCoordinator *coordinator,
                    Scheduler &scheduler, QObject *parent = nullptr);
    ~DueAlertMonitor() override;

    bool isTimerRunning() const { return m_timer.isActive(); }
    void invalidateTimer();

    // Only when no timer runs: a check every 30 s, and one now.
    void start() override;
    void sleep() override { invalidateTimer(); }
    void wake() override { start(); }
    void flush() override { invalidateTimer(); }

Q_SIGNALS:
    void timerChanged();

private:
    std::unique_ptr<DueReminderSource> m_source;
    LiveActivityCoordinator *m_coordinator;
    Scheduler &m_scheduler;
    TaskHandle m_timer;
};
