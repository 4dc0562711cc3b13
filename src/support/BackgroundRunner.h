#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Runs blocking work off the main thread. A job returns its main-thread part, which runs
// afterwards on the main thread (and never once the runner is gone).
class BackgroundRunner {
public:
    using MainPart = std::function<void()>;
    using Job = std::function<MainPart()>;
    virtual ~BackgroundRunner() = default;
    virtual void run(Job job) = 0;
};

// The program's runner: the global thread pool, results queued back to the main thread.
class ThreadPoolRunner final : public BackgroundRunner {
public:
    ThreadPoolRunner();
    ~ThreadPoolRunner() override;
    void run(Job job) override;

private:
    struct Home;
    // Shared with the jobs in flight: the runner's end and a job posting its main part take
    // turns, so a part is never posted to a context being deleted.
    std::shared_ptr<Home> m_home;
};
