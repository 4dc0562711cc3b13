/*
 * Runs tasks after a delay or repeatedly on Qt timers. Both entry points go through start(), which
 * ties a timer, its task and a shared state to the returned TaskHandle. The timers are children of
 * one context object, so destroying the scheduler drops whatever is pending.
 */
#include "Scheduler.h"

#include <QObject>
#include <QTimer>
#include <QPointer>
#include <cmath>

TaskHandle &TaskHandle::operator=(TaskHandle &&other) noexcept
{
    if (this != &other) {
        cancel();
        m_state = std::move(other.m_state);
    }
    return *this;
}

void TaskHandle::cancel()
{
    if (!m_state)
        return;
    // Emptying the handle first makes a second cancel, or one made from inside the callback, a
    // no-op.
    auto state = std::move(m_state);
    if (state->cancelled || state->finished)
        return;
    state->cancelled = true;
    if (auto onCancel = std::move(state->onCancel))
        onCancel();
}

QtScheduler::QtScheduler() : m_context(std::make_unique<QObject>()) {}
QtScheduler::~QtScheduler() = default;

QtScheduler &QtScheduler::shared()
{
    static QtScheduler scheduler;
    return scheduler;
}

TaskHandle QtScheduler::after(double seconds, Task task)
{
    return start(seconds, false, std::move(task));
}

Qt::TimerType QtScheduler::timerTypeFor(double seconds)
{
    return seconds >= 1.0 ? Qt::CoarseTimer : Qt::PreciseTimer;
}

TaskHandle QtScheduler::every(double seconds, Task task)
{
    return start(seconds, true, std::move(task));
}

TaskHandle QtScheduler::start(double seconds, bool repeat, Task task)
{
    auto state = std::make_shared<TaskHandle::State>();
    auto *timer = new QTimer(m_context.get());
    timer->setTimerType(timerTypeFor(seconds));
    timer->setSingleShot(!repeat);
    // 0.25 becomes 250 ms; negative, infinite and NaN delays become 0, and 3000000 s is capped at
    // the largest int.
    const double ms = std::isfinite(seconds) ? std::max(0.0, seconds * 1000.0) : 0.0;
    timer->setInterval(int(std::min(ms, double(std::numeric_limits<int>::max()))));
    QPointer<QTimer> guard(timer);
    state->onCancel = [guard] {
        if (guard)
            guard->deleteLater();
        if (guard)
            guard->stop();
    };
    // The timer owns the task's state, so a detached task still runs; cancelling or finishing
    // deletes the timer, and the state and task go with it.
    QObject::connect(timer, &QTimer::timeout, timer, [state, timer, repeat, task = std::move(task)] {
        if (state->cancelled)
            return;
        if (!repeat) {
            // Marked before the task runs, so a task that replaces its own handle cancels nothing;
            // deleteLater keeps this closure alive until it returns.
            state->finished = true;
            state->onCancel = nullptr;
            timer->deleteLater();
        }
        task();
    });
    timer->start();
    return TaskHandle(std::move(state));
}
