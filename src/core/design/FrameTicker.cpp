#include "FrameTicker.h"

#include "Motion.h"

namespace {
const Clock *sourceClock = nullptr;
Scheduler *sourceScheduler = nullptr;
}


void FrameTicker::setDefaultTimeSource(const Clock *clock, Scheduler *scheduler)
{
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
{
}

FrameTicker::FrameTicker(double interval, Frame onFrame, const Clock &clock, Scheduler &scheduler)
    : m_interval(interval), m_onFrame(std::move(onFrame)), m_clock(clock), m_scheduler(scheduler)
{
}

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

void FrameTicker::restart()
{
    m_handle = m_scheduler.every(m_interval, [this] { m_onFrame(now()); });
    m_onFrame(now());
}
