/*
 * Keeps virtual time as seconds elapsed since construction, from which both the wall and the
 * monotonic clock are derived. Scheduling only stores an entry; advance() moves the elapsed time
 * from one due entry to the next and runs the tasks on the calling thread.
 */
#include "ManualScheduler.h"

#include <algorithm>
#include <cmath>

ManualScheduler::ManualScheduler() : m_wall(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC)) {}

TaskHandle ManualScheduler::after(double seconds, Task task)
{
    return add(seconds, 0, std::move(task));
}

TaskHandle ManualScheduler::every(double seconds, Task task)
{
    // An interval of 0 marks a one-shot entry, so every(0) gets a tiny positive one to keep
    // repeating.
    return add(seconds, std::max(seconds, 1e-6), std::move(task));
}

TaskHandle ManualScheduler::add(double seconds, double interval, Task task)
{
    auto state = std::make_shared<TaskHandle::State>();
    const double delay = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    m_entries.push_back({m_elapsed + delay, m_order++, interval, state, std::make_shared<Task>(std::move(task))});
    return TaskHandle(state);
}

void ManualScheduler::advance(double seconds)
{
    const double target = m_elapsed + std::max(0.0, seconds);
    constexpr double epsilon = 1e-9;
    for (;;) {
        std::erase_if(m_entries, [](const Entry &e) { return e.state->cancelled || e.state->finished; });
        auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        // The tolerance absorbs rounding, so a task due at a sum such as 0.1 + 0.2 still runs on
        // advance(0.3).
        if (next == m_entries.end() || next->due > target + epsilon)
            break;
        m_elapsed = std::max(m_elapsed, next->due);
        // Copied out because the task may schedule more work, which can reallocate m_entries and
        // invalidate `next`.
        auto task = next->task;
        auto state = next->state;
        if (next->interval > 0) {
            next->due += next->interval;
            next->order = m_order++;
        } else {
            state->finished = true;
            state->onCancel = nullptr;
        }
        (*task)();
    }
    m_elapsed = target;
}

void ManualScheduler::setNow(const QDateTime &utc)
{
    // Subtracts the time already elapsed, since now() adds it back.
    m_wall = utc.addMSecs(-qint64(m_elapsed * 1000.0));
}

int ManualScheduler::pendingCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const Entry &e) { return !e.state->cancelled && !e.state->finished; }));
}

std::optional<double> ManualScheduler::nextDueIn() const
{
    std::optional<double> next;
    for (const Entry &e : m_entries)
        if (!e.state->cancelled && !e.state->finished && (!next || e.due - m_elapsed < *next))
            next = e.due - m_elapsed;
    return next;
}
