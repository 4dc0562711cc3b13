#pragma once

#include <QObject>

class QJSEngine;
class QQmlEngine;

// The process-wide per-application usage tracker. Until the tracker is wired in, start()
// only marks it started: nothing is observed and no usage is recorded.
class ScreenTimeTracker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isStarted READ isStarted NOTIFY isStartedChanged)
public:
    static ScreenTimeTracker &shared();
    static ScreenTimeTracker *create(QQmlEngine *, QJSEngine *);

    // Once per process; later calls do nothing.
    void start();
    bool isStarted() const { return m_started; }

Q_SIGNALS:
    void isStartedChanged();

private:
    ScreenTimeTracker() = default;

    bool m_started = false;
};
