#pragma once

#include <QObject>

#include <chrono>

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
// Its end never waits: a job under way finishes with what it holds (what it uses is shared with
// it, never the owner's), and the quit's one bounded wait covers it (waitForAll).
class ThreadPoolRunner final : public BackgroundRunner {
public:
    // Keeps an own thread for the runner's whole life.
    static constexpr std::chrono::milliseconds keepForever = std::chrono::milliseconds::max();

    ThreadPoolRunner();
    // For work that must keep its order or its thread (a library kept to one thread) or that comes
    // back every few seconds: one thread of its own, kept for `keepAlive` after its last job, so
    // a steady cycle does not start and end a pool thread each time (the global pool lets idle
    // threads go after 2 s). Jobs run one after another; those not yet begun when the runner
    // ends are dropped. When no thread can be made (a process limit reached), it is logged once
    // while that lasts and the jobs waiting are run on the global pool, still one after another
    // and in order, never on the caller's thread; the next job handed to it idle tries a thread
    // of its own again.
    static std::shared_ptr<ThreadPoolRunner> ownThread(std::chrono::milliseconds keepAlive);
    ~ThreadPoolRunner() override;
    void run(Job job) override;

    // The quit's wait: for the global pool's jobs and every own thread's, `timeout` in all. False
    // when one is still under way past it (a call into a stuck bus or sound server), which then
    // still uses what it holds: the program must leave without destroying anything.
    static bool waitForAll(std::chrono::milliseconds timeout);

    // Tests only: starts an own thread running `body`, or throws std::system_error as std::thread
    // does when none can be made. Empty: a detached std::thread.
    using ThreadStarter = std::function<void(std::function<void()> body)>;
    static void setThreadStarterForTesting(ThreadStarter starter);

private:
    struct Home;
    struct OwnThread;
    // Shared with the jobs in flight: the runner's end and a job posting its main part take
    // turns, so a part is never posted to a context being deleted.
    std::shared_ptr<Home> m_home;
    // Its own thread's queue, if any, shared with that thread, which ends by itself.
    std::shared_ptr<OwnThread> m_own;
};
