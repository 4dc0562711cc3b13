#pragma once

#include "Clock.h"
#include "Scheduler.h"

#include <optional>
#include <vector>

// Test time: a clock that moves only when told, and a scheduler whose advance() runs the
// work that falls due, in due-time order (ties in scheduling order), including work that
// the running tasks schedule inside the advanced window.
class ManualScheduler final : public Scheduler, public Clock {
public:
    ManualScheduler();

    TaskHandle after(double seconds, Task task) override;
    TaskHandle every(double seconds, Task task) override;

    QDateTime now() const override { return m_wall.addMSecs(qint64(m_elapsed * 1000.0)); }
    double monotonic() const override { return 1000.0 + m_elapsed; }

    // Moves time forward by `seconds`, running every task due on the way.
    void advance(double seconds);
    // Sets the wall time without running anything (the monotonic clock is untouched).
    void setNow(const QDateTime &utc);
    // Number of tasks that are scheduled and not cancelled.
    int pendingCount() const;
    // Seconds until the first of them falls due; none without any.
    std::optional<double> nextDueIn() const;

private:
    struct Entry {
        double due;
        quint64 order;
        double interval; // 0 for one-shot
        std::shared_ptr<TaskHandle::State> state;
        std::shared_ptr<Task> task;
    };
    TaskHandle add(double seconds, double interval, Task task);

    QDateTime m_wall;
    double m_elapsed = 0;
    quint64 m_order = 0;
    std::vector<Entry> m_entries;
};
