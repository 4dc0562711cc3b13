#pragma once

#include <QDateTime>

// The one source of "now". Production code never asks Qt or the C library for the time
// directly, so tests can move time by hand.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock time, UTC.
    virtual QDateTime now() const = 0;
    // Seconds on a clock that never jumps; only differences are meaningful.
    virtual double monotonic() const = 0;

    // The process-wide real clock.
    static Clock &system();
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    double monotonic() const override;
};
