#pragma once

#include <QString>
#include <optional>

class Clock;

// A click that ticks, trashes, restores or deletes a row takes it away, and the next row slides
// into its place under the pointer: the second click of a double click would act on that one
// too. A click on another row standing where the one acted on stood, within the platform's
// double-click interval of the click before, is that second click and does nothing. Main thread
// only.
class RowClickGuard {
public:
    explicit RowClickGuard(const Clock &clock) : m_clock(clock) {}

    // Whether a click on row `id`, now at `place` in its list, acts; the one that does is
    // remembered with its place.
    bool admits(const QString &id, int place);

private:
    const Clock &m_clock;
    QString m_id;
    int m_place = -1;
    std::optional<qint64> m_lastClick; // ms on the monotonic clock
};
