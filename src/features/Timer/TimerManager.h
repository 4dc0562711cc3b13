#pragma once

#include <QObject>

class LiveActivityCoordinator;

// The countdown and focus timer. Until the timer feature is wired in, no timer ever runs and
// nothing is posted to the notch.
class TimerManager : public QObject {
    Q_OBJECT
public:
    explicit TimerManager(LiveActivityCoordinator *coordinator, QObject *parent = nullptr);
    ~TimerManager() override;

protected:
    LiveActivityCoordinator *coordinator() const { return m_coordinator; }

private:
    LiveActivityCoordinator *m_coordinator;
};
