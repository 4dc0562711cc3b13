/*
 * Runs the timer as a small state machine. Both starts and each phase change go through
 * beginCountdown(), which sets the end date, publishes the notice and schedules complete(); that
 * either advances the Pomodoro or tears the run down. During a run either the end date or the
 * paused seconds are set, and pause() and resume() convert one into the other. The setters signal
 * at once, so listeners run between the steps of a change and can see it half made.
 */
#include "TimerManager.h"

#include "Clock.h"
#include "EventSound.h"
#include "LiveActivityCoordinator.h"
#include "TimerLabels.h"
#include "Views.h"
#include "design/Motion.h"

#include <cmath>
#include <limits>

const QString TimerManager::activityId = QStringLiteral("timer");
const QString TimerManager::soundName = QStringLiteral("alarm-clock-elapsed");

TimerManager::TimerManager(LiveActivityCoordinator *coordinator, const Clock &clock, Scheduler &scheduler,
                           EventSound &sound, QObject *parent)
    : QObject(parent), m_coordinator(coordinator), m_clock(clock), m_scheduler(scheduler), m_sound(sound)
{}

TimerManager::~TimerManager() = default;

QStringList TimerManager::completedTargetList() const
{
    QStringList list;
    // Walks the targets rather than the set, because a QSet has no defined order.
    for (const QString &target : m_focusTargets) {
        if (m_completedTargets.contains(target))
            list.append(target);
    }
    return list;
}

double TimerManager::endTime() const
{
    return m_endDate ? Motion::referenceSeconds(*m_endDate) : std::numeric_limits<double>::quiet_NaN();
}

double TimerManager::pausedRemainingValue() const
{
    return m_pausedRemaining.value_or(std::numeric_limits<double>::quiet_NaN());
}

double TimerManager::remaining(const QDateTime &at) const
{
    // The two zeros are ignored while paused. The end date is empty then, so the stored seconds
    // are the only source.
    if (m_isPaused)
        return TimerLabels::remaining(true, pausedRemainingValue(), 0, 0);
    // In milliseconds of the dates themselves: seconds since 2001 lose the last digits.
    if (!m_endDate || !at.isValid())
        return 0;
    const double left = double(at.msecsTo(*m_endDate)) / 1000.0;
    return left > 0 ? left : 0.0;
}

double TimerManager::remainingAt(double time) const
{
    return TimerLabels::remaining(m_isPaused, pausedRemainingValue(), endTime(), time);
}

QStringList TimerManager::normalizedTargets(const QStringList &targets, int cap)
{
    QStringList result;
    QSet<QString> seen;
    for (const QString &entry : targets) {
        // Tested before each entry, so a cap of 0 gives an empty list. Blanks and repeats use up
        // no place: " Read ", "read", "", "Write" become "Read", "Write".
        if (result.size() >= cap)
            break;
        const QString trimmed = entry.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QString folded = trimmed.toLower();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        result.append(trimmed);
    }
    return result;
}

void TimerManager::startCountdown(double seconds, const QStringList &targets)
{
    // A start during a run replaces it. isRunning stays true throughout, so isRunningChanged is
    // not sent and listeners do not take it for an end.
    setPhase(Phase::None);
    setCompletedSessions(0);
    setFocusTargets(normalizedTargets(targets, targetCap));
    setCompletedTargets({});
    beginCountdown(seconds);
}

void TimerManager::startPomodoro(const QStringList &targets)
{
    setCompletedSessions(0);
    setFocusTargets(normalizedTargets(targets, targetCap));
    setCompletedTargets({});
    setPhase(Phase::Work);
    beginCountdown(workLength);
}

void TimerManager::beginCountdown(double seconds)
{
    // A length that is not a number would leave the end date undefined: count it as none.
    if (!std::isfinite(seconds))
        seconds = 0;
    setDuration(seconds);
    // Rounded to whole milliseconds: 1.5 s adds 1500. With a length of zero or less the end is
    // already reached, so the completion is scheduled with no delay.
    setEndDate(m_clock.now().addMSecs(qint64(std::llround(seconds * 1000.0))));
    setPausedRemaining(std::nullopt);
    // Must come before scheduleCompletion(): still paused, remaining() would read the emptied
    // pausedRemaining as 0 and the new phase would end at once. This matters when a paused phase
    // is skipped.
    setPaused(false);
    setRunning(true);
    publishActivity();
    scheduleCompletion();
}

void TimerManager::scheduleCompletion()
{
    // Cancelled first so that at most one completion is pending, whichever path arms it. The delay
    // is worked out afresh from the end date.
    m_completion.cancel();
    m_completion = m_scheduler.after(remaining(m_clock.now()), [this] { complete(); });
}

void TimerManager::resynchronize()
{
    // A paused run has nothing pending, and resume() arms it later.
    if (m_isRunning && !m_isPaused && m_endDate)
        scheduleCompletion();
}

void TimerManager::complete()
{
    m_sound.playAlarm(soundName);
    // A Pomodoro run goes on to its next phase and does not end here by itself; a plain countdown
    // does.
    if (m_phase != Phase::None)
        advancePomodoro(m_phase);
    else
        teardown();
}

// Picks the phase after `ended` and starts it. Both complete() and skipPhase() come here, so a
// skipped focus phase counts as a completed session.
void TimerManager::advancePomodoro(Phase ended)
{
    Phase next = Phase::Work;
    double length = workLength;
    switch (ended) {
    case Phase::Work: {
        const int sessions = m_completedSessions + 1;
        setCompletedSessions(sessions);
        // Sessions 1, 2 and 3 lead to a short break; at 4 the remainder is 0 and the long break
        // follows.
        const bool longBreak = sessions % sessionsPerCycle == 0;
        next = longBreak ? Phase::LongBreak : Phase::ShortBreak;
        length = longBreak ? longBreakLength : shortBreakLength;
        break;
    }
    // Keeps the defaults set above: a focus phase of workLength.
    case Phase::ShortBreak:
        break;
    case Phase::LongBreak:
        // Back to 0, so that the next focus phase is again the first of four. The targets stay,
        // only their ticks go.
        setCompletedSessions(0);
        setCompletedTargets({});
        break;
    case Phase::None:
        return;
    }
    setPhase(next);
    beginCountdown(length);
}

void TimerManager::pause()
{
    if (!m_isRunning || m_isPaused)
        return;
    // Has to be read before the next two lines: without the end date, or once paused, remaining()
    // no longer gives the running time.
    setPausedRemaining(remaining(m_clock.now()));
    setEndDate(std::nullopt);
    setPaused(true);
    m_completion.cancel();
    publishActivity();
}

void TimerManager::resume()
{
    if (!m_isRunning || !m_isPaused || !m_pausedRemaining)
        return;
    const double left = *m_pausedRemaining;
    // The end moves by the length of the pause: with 90 s left, resuming at 12:10:00 ends at
    // 12:11:30.
    setEndDate(m_clock.now().addMSecs(qint64(std::llround(left * 1000.0))));
    setPausedRemaining(std::nullopt);
    setPaused(false);
    publishActivity();
    scheduleCompletion();
}

void TimerManager::skipPhase()
{
    if (m_phase == Phase::None)
        return;
    m_completion.cancel();
    advancePomodoro(m_phase);
}

void TimerManager::stop()
{
    teardown();
}

// Clears the run for both stop() and a finished countdown. Listeners of isRunningChanged are
// called while the phase and targets still hold their old values, as these are cleared afterwards.
void TimerManager::teardown()
{
    m_completion.cancel();
    setEndDate(std::nullopt);
    setPausedRemaining(std::nullopt);
    setPaused(false);
    setRunning(false);
    setPhase(Phase::None);
    setCompletedSessions(0);
    setFocusTargets({});
    setCompletedTargets({});
    if (m_coordinator)
        m_coordinator->remove(activityId);
}

void TimerManager::toggleTarget(const QString &target)
{
    if (!m_focusTargets.contains(target))
        return;
    // Works on a copy, so that setCompletedTargets() can compare old with new and signal the
    // change. remove() tells whether the tick was there; if not, it is added.
    QSet<QString> ticked = m_completedTargets;
    if (!ticked.remove(target))
        ticked.insert(target);
    setCompletedTargets(ticked);
}

void TimerManager::publishActivity()
{
    if (!m_coordinator)
        return;
    // The notice's views get the timer itself and bind to its properties, so the time is not
    // copied into the notice.
    const QVariantMap properties{{QStringLiteral("timer"), QVariant::fromValue<QObject *>(this)}};
    LiveActivity activity;
    activity.id = activityId;
    activity.priority = activityPriority;
    activity.wingWidth = activityWingWidth;
    activity.leading = {Views::url(QStringLiteral("pomodoro"), QStringLiteral("TimerActivityLeading")), properties};
    activity.trailing = {Views::url(QStringLiteral("pomodoro"), QStringLiteral("TimerActivityTrailing")), properties};
    m_coordinator->upsert(activity);
}

// Like the setters below, returns without a signal when nothing changes, and stores before
// signalling so that slots read the new value.
void TimerManager::setRunning(bool running)
{
    if (running == m_isRunning)
        return;
    m_isRunning = running;
    Q_EMIT isRunningChanged();
}

void TimerManager::setPaused(bool paused)
{
    if (paused == m_isPaused)
        return;
    m_isPaused = paused;
    Q_EMIT isPausedChanged();
}

void TimerManager::setDuration(double duration)
{
    if (duration == m_duration)
        return;
    m_duration = duration;
    Q_EMIT durationChanged();
}

void TimerManager::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    Q_EMIT pomodoroPhaseChanged();
}

void TimerManager::setCompletedSessions(int sessions)
{
    if (sessions == m_completedSessions)
        return;
    m_completedSessions = sessions;
    Q_EMIT completedSessionsChanged();
}

void TimerManager::setFocusTargets(const QStringList &targets)
{
    if (targets == m_focusTargets)
        return;
    m_focusTargets = targets;
    Q_EMIT focusTargetsChanged();
}

void TimerManager::setCompletedTargets(const QSet<QString> &targets)
{
    if (targets == m_completedTargets)
        return;
    m_completedTargets = targets;
    Q_EMIT completedTargetsChanged();
}

void TimerManager::setEndDate(std::optional<QDateTime> end)
{
    // Two empty optionals compare equal, so clearing twice signals once. The NaN that endTime()
    // gives QML would never equal itself.
    if (end == m_endDate)
        return;
    m_endDate = std::move(end);
    Q_EMIT endTimeChanged();
}

void TimerManager::setPausedRemaining(std::optional<double> remaining)
{
    if (remaining == m_pausedRemaining)
        return;
    m_pausedRemaining = remaining;
    Q_EMIT pausedRemainingChanged();
}
