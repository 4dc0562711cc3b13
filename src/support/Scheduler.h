#pragma once

#include <qnamespace.h>

#include <functional>
#include <memory>

class QObject;

// A pending delayed or repeating task. Move-only: destroying or overwriting a handle cancels
// its task, so a field holding one gives "scheduling a new one cancels the previous one" and
// an owner that dies never gets called back.
class TaskHandle {
public:
    struct State {
        bool cancelled = false;
        bool finished = false;
        std::function<void()> onCancel;
    };

    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    TaskHandle(TaskHandle &&other) noexcept = default;
    TaskHandle &operator=(TaskHandle &&other) noexcept;
    TaskHandle(const TaskHandle &) = delete;
    TaskHandle &operator=(const TaskHandle &) = delete;
    ~TaskHandle() { cancel(); }

    void cancel();
    // True while the task may still run (a repeating task stays active until cancelled).
    bool isActive() const { return m_state && !m_state->cancelled && !m_state->finished; }
    // Lets the task run on without an owner: a one-shot task still runs once at its time and is
    // then freed; a repeating one runs until the scheduler ends.
    void detach() { m_state.reset(); }

private:
    std::shared_ptr<TaskHandle::State> m_state;
};

// Every delay, debounce and repeating timer goes through a Scheduler. All tasks run on the
// thread that owns the scheduler (the main thread in the app).
class Scheduler {
public:
    using Task = std::function<void()>;
    virtual ~Scheduler() = default;

    [[nodiscard]] virtual TaskHandle after(double seconds, Task task) = 0;
    [[nodiscard]] virtual TaskHandle every(double seconds, Task task) = 0;
};

// QTimer-backed scheduler for the running program.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    TaskHandle after(double seconds, Task task) override;
    TaskHandle every(double seconds, Task task) override;

    static QtScheduler &shared();
    // Delays of a second or more may fire a little early or late (the system batches their
    // wake-ups); shorter ones are kept precise.
    static Qt::TimerType timerTypeFor(double seconds);

private:
    TaskHandle start(double seconds, bool repeat, Task task);
    std::unique_ptr<QObject> m_context;
};
