#pragma once

#include "Clock.h"
#include "Scheduler.h"

#include <functional>

// Frames for a clock-driven look, at most one per `interval`, only while running. Each frame
// hands over the absolute time (seconds since 2001-01-01 UTC), so the look is a function of the
// clock and never restarts. A stopped ticker schedules nothing.
class FrameTicker {
public:
    using Frame = std::function<void(double time)>;

    FrameTicker(double interval, Frame onFrame);
    FrameTicker(double interval, Frame onFrame, const Clock &clock, Scheduler &scheduler);

    // Running delivers one frame at once and then one per interval.
    void setRunning(bool running);
    bool running() const { return m_handle.isActive(); }
    void setInterval(double interval);
    double interval() const { return m_interval; }
    // Aligned frames fall on whole multiples of the interval of the absolute time (an interval
    // of 60 gives one frame as each minute begins), after the first one at once.
    void setAligned(bool aligned);
    bool aligned() const { return m_aligned; }
    double now() const;

    // The time source of tickers made without one (the app's clock and scheduler by default);
    // view-state objects that QML makes take theirs from here as well.
    static void setDefaultTimeSource(const Clock *clock, Scheduler *scheduler);
    static const Clock &defaultClock();
    static Scheduler &defaultScheduler();

private:
    void restart();
    void scheduleAligned();

    double m_interval;
    bool m_aligned = false;
    // The aligned frame the pending task is for.
    double m_due = 0;
    Frame m_onFrame;
    const Clock &m_clock;
    Scheduler &m_scheduler;
    TaskHandle m_handle;
};
