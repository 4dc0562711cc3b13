#pragma once

#include <QObject>

#include <chrono>

#include <functional>
#include <memory>

class QThreadPool;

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
    // For work that comes back every few seconds: one thread of its own, kept for `keepAlive`
    // after its last job, so a steady cycle does not start and end a pool thread each time
    // (the global pool lets idle threads go after 2 s). Jobs run one after another.
    static std::shared_ptr<ThreadPoolRunner> ownThread(std::chrono::milliseconds keepAlive);
    ~ThreadPoolRunner() override;
    void run(Job job) override;

private:
    struct Home;
    QThreadPool *pool() const;
    // Shared with the jobs in flight: the runner's end and a job posting its main part take
    // turns, so a part is never posted to a context being deleted.
    std::shared_ptr<Home> m_home;
    // Its own thread's pool, if any: ended after the context, so a job still running finishes
    // (the destructor waits for it) without posting its part.
    std::unique_ptr<QThreadPool> m_own;
};
