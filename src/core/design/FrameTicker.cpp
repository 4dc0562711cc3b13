/*
 * Delivers timed frames to a callback through one scheduled task, whose handle doubles as the
 * running state. Unaligned frames come from a repeating task, aligned ones from single tasks that
 * each schedule the next.
 */
#include "FrameTicker.h"

#include "Motion.h"

#include <algorithm>
#include <cmath>

namespace {
const Clock *sourceClock = nullptr;
Scheduler *sourceScheduler = nullptr;
}

void FrameTicker::setDefaultTimeSource(const Clock *clock, Scheduler *scheduler)
{
    // Neither object is owned, and tickers keep references to them, so both must outlive those
    // tickers; null restores the built-in source.
    sourceClock = clock;
    sourceScheduler = scheduler;
}

const Clock &FrameTicker::defaultClock()
{
    return sourceClock ? *sourceClock : Clock::system();
}

Scheduler &FrameTicker::defaultScheduler()
{
    return sourceScheduler ? *sourceScheduler : QtScheduler::shared();
}

FrameTicker::FrameTicker(double interval, Frame onFrame)
    : FrameTicker(interval, std::move(onFrame), defaultClock(), defaultScheduler())
{}

FrameTicker::FrameTicker(double interval, Frame onFrame, const Clock &clock, Scheduler &scheduler)
    : m_interval(interval), m_onFrame(std::move(onFrame)), m_clock(clock), m_scheduler(scheduler)
{}

double FrameTicker::now() const
{
    return Motion::referenceSeconds(m_clock.now());
}

void FrameTicker::setRunning(bool running)
{
    if (running == this->running())
        return;
    if (running)
        restart();
    else
        m_handle.cancel();
}

void FrameTicker::setInterval(double interval)
{
    if (interval == m_interval)
        return;
    m_interval = interval;
    if (running())
        restart();
}

void FrameTicker::setAligned(bool aligned)
{
    if (aligned == m_aligned)
        return;
    m_aligned = aligned;
    if (running())
        restart();
}

void FrameTicker::restart()
{
    if (m_aligned) {
        // The boundary strictly after now: with an interval of 60, both 120 and 125 give 180.
        m_due = (std::floor(now() / m_interval) + 1) * m_interval;
        scheduleAligned();
    } else {
        m_handle = m_scheduler.every(m_interval, [this] { m_onFrame(now()); });
    }
    // Sent once the task is pending, so a callback that stops the ticker cancels that task.
    m_onFrame(now());
}

// Long delays may fire a little early (coarse timers): a task that comes before its frame
// waits out the rest, so no frame shows the time before the boundary it is for.
void FrameTicker::scheduleAligned()
{
    m_handle = m_scheduler.after(std::max(0.0, m_due - now()), [this] {
        const double t = now();
        if (t >= m_due) {
            // Counted from the actual time, so missed boundaries are skipped: due at 180 but run
            // at 310, the next is 360.
            m_due = (std::floor(t / m_interval) + 1) * m_interval;
            scheduleAligned();
            m_onFrame(t);
        } else {
            scheduleAligned();
        }
    });
}
