#pragma once

#include "AppFeature.h"
#include "FeatureRegistry.h"
#include "Scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Clock;
class EventSound;
class LiveActivityCoordinator;

// The one countdown and Pomodoro timer: a plain countdown, or focus phases of 25 minutes with
// 5-minute breaks and a 15-minute break after every fourth, with up to five focus targets the
// user ticks off. It keeps an end date and one pending completion, never a ticking timer: views
// compute the time left from `endTime`/`pausedRemaining` on their own refresh. Each end plays
// "alarm-clock-elapsed"; while a run exists the closed notch shows the "timer" notice. Nothing
// is kept on disk. Main thread only.
class TimerManager : public QObject, public AppFeature {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY isPausedChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(Phase pomodoroPhase READ pomodoroPhase NOTIFY pomodoroPhaseChanged)
    Q_PROPERTY(int completedSessions READ completedSessions NOTIFY completedSessionsChanged)
    Q_PROPERTY(QStringList focusTargets READ focusTargets NOTIFY focusTargetsChanged)
    Q_PROPERTY(QStringList completedTargets READ completedTargetList NOTIFY completedTargetsChanged)
    // The end of the running countdown in seconds since 2001-01-01 UTC (a timeline's `time`);
    // NaN while paused or idle.
    Q_PROPERTY(double endTime READ endTime NOTIFY endTimeChanged)
    // Seconds left when the run was paused; NaN otherwise.
    Q_PROPERTY(double pausedRemaining READ pausedRemainingValue NOTIFY pausedRemainingChanged)

public:
    // None: a plain countdown, or no run.
    enum class Phase { None, Work, ShortBreak, LongBreak };
    Q_ENUM(Phase)

    static constexpr double workLength = 1500;
    static constexpr double shortBreakLength = 300;
    static constexpr double longBreakLength = 900;
    static constexpr int sessionsPerCycle = 4;
    static constexpr int targetCap = 5;
    static constexpr int activityPriority = 60;
    static constexpr double activityWingWidth = 66;
    static const QString activityId;
    static const QString soundName;

    TimerManager(LiveActivityCoordinator *coordinator, const Clock &clock, Scheduler &scheduler, EventSound &sound,
                 QObject *parent = nullptr);
    ~TimerManager() override;
    static TimerManager *create(QQmlEngine *engine, QJSEngine *)
    {
        return FeatureRegistry::singleton<TimerManager>(engine);
    }

    bool isRunning() const { return m_isRunning; }
    bool isPaused() const { return m_isPaused; }
    double duration() const { return m_duration; }
    Phase pomodoroPhase() const { return m_phase; }
    int completedSessions() const { return m_completedSessions; }
    QStringList focusTargets() const { return m_focusTargets; }
    const QSet<QString> &completedTargets() const { return m_completedTargets; }
    // In the order of the focus targets.
    QStringList completedTargetList() const;
    double endTime() const;
    double pausedRemainingValue() const;
    bool hasPendingCompletion() const { return m_completion.isActive(); }
    const std::optional<QDateTime> &endDate() const { return m_endDate; }
    const std::optional<double> &pausedRemaining() const { return m_pausedRemaining; }

    // Seconds left at `at`: frozen while paused, never negative, 0 without a run.
    double remaining(const QDateTime &at) const;
    // The same at a timeline's `time`.
    Q_INVOKABLE double remainingAt(double time) const;

    Q_INVOKABLE void startCountdown(double seconds, const QStringList &targets);
    Q_INVOKABLE void startPomodoro(const QStringList &targets);
    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();
    // Ends the current phase at once (no sound) and begins the next one, unpaused.
    Q_INVOKABLE void skipPhase();
    // Ends the run without the sound; `duration` stays.
    Q_INVOKABLE void stop();
    Q_INVOKABLE void toggleTarget(const QString &target);
    // The machine slept: the scheduler's clock stood still meanwhile, so the pending completion
    // is armed again for the time left by the wall clock. A run past its end completes on the
    // next turn, once.
    void resynchronize();

    // Trimmed, non-empty, first of each case-insensitive spelling, at most `cap`.
    static QStringList normalizedTargets(const QStringList &targets, int cap);

    void wake() override { resynchronize(); }

Q_SIGNALS:
    void isRunningChanged();
    void isPausedChanged();
    void durationChanged();
    void pomodoroPhaseChanged();
    void completedSessionsChanged();
    void focusTargetsChanged();
    void completedTargetsChanged();
    void endTimeChanged();
    void pausedRemainingChanged();

private:
    void beginCountdown(double seconds);
    void advancePomodoro(Phase ended);
    void publishActivity();
    void scheduleCompletion();
    void complete();
    void teardown();

    void setRunning(bool running);
    void setPaused(bool paused);
    void setDuration(double duration);
    void setPhase(Phase phase);
    void setCompletedSessions(int sessions);
    void setFocusTargets(const QStringList &targets);
    void setCompletedTargets(const QSet<QString> &targets);
    void setEndDate(std::optional<QDateTime> end);
    void setPausedRemaining(std::optional<double> remaining);

    LiveActivityCoordinator *m_coordinator;
    const Clock &m_clock;
    Scheduler &m_scheduler;
    EventSound &m_sound;
    bool m_isRunning = false;
    bool m_isPaused = false;
    double m_duration = 0;
    Phase m_phase = Phase::None;
    int m_completedSessions = 0;
    QStringList m_focusTargets;
    QSet<QString> m_completedTargets;
    std::optional<QDateTime> m_endDate;
    std::optional<double> m_pausedRemaining;
    TaskHandle m_completion;
};
