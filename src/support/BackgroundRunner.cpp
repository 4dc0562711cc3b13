#include "BackgroundRunner.h"

#include "Log.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {
// Jobs queued or running on own threads, for the quit's wait. Never destroyed: a thread left
// running at the end still counts itself out.
struct OwnWork {
    std::mutex lock;
    std::condition_variable idle;
    int pending = 0;

    void add(int count)
    {
        std::lock_guard locked(lock);
        pending += count;
        if (pending == 0)
            idle.notify_all();
    }
};

OwnWork &ownWork()
{
    static auto *work = new OwnWork;
    return *work;
}

std::mutex starterLock;
ThreadPoolRunner::ThreadStarter &starterForTesting()
{
    static auto *starter = new ThreadPoolRunner::ThreadStarter;
    return *starter;
}

// Throws std::system_error when no thread can be made.
void startThread(std::function<void()> body)
{
    ThreadPoolRunner::ThreadStarter starter;
    {
        std::lock_guard locked(starterLock);
        starter = starterForTesting();
    }
    if (starter)
        starter(std::move(body));
    else
        std::thread(std::move(body)).detach();
}

// Said once while no thread can be made, again should it happen after one could.
std::atomic<bool> threadsRefused = false;
}

struct ThreadPoolRunner::Home {
    QMutex lock;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
};

// A detached thread serves the queue, holding it, so the runner's end never joins a thread that
// may be stuck in a call. Without one, a pool thread serves it until it is empty.
struct ThreadPoolRunner::OwnThread {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::chrono::milliseconds keepAlive{0};
    bool serving = false;
    bool closed = false;

    static void serve(std::shared_ptr<OwnThread> own, bool borrowed)
    {
        std::unique_lock locked(own->lock);
        const auto hasWork = [&own] { return !own->jobs.empty() || own->closed; };
        for (;;) {
            if (borrowed) {
                if (!hasWork())
                    break; // the pool's thread is given back at once
            } else if (own->keepAlive == keepForever)
                own->wake.wait(locked, hasWork);
            else if (!own->wake.wait_for(locked, own->keepAlive, hasWork))
                break; // idle for its keep-alive
            if (own->jobs.empty())
                break; // closed
            std::function<void()> job = std::move(own->jobs.front());
            own->jobs.pop_front();
            locked.unlock();
            job();
            job = nullptr; // what it held goes before it counts as done
            ownWork().add(-1);
            locked.lock();
        }
        own->serving = false;
    }
};

ThreadPoolRunner::ThreadPoolRunner() : m_home(std::make_shared<Home>()) {}

std::shared_ptr<ThreadPoolRunner> ThreadPoolRunner::ownThread(std::chrono::milliseconds keepAlive)
{
    auto runner = std::make_shared<ThreadPoolRunner>();
    runner->m_own = std::make_shared<OwnThread>();
    runner->m_own->keepAlive = keepAlive;
    return runner;
}

ThreadPoolRunner::~ThreadPoolRunner()
{
    // Deleted on the main thread, where its queued parts would run: those not yet run are
    // dropped with it.
    {
        QMutexLocker locked(&m_home->lock);
        m_home->context.reset();
    }
    if (m_own) {
        std::deque<std::function<void()>> dropped;
        {
            std::lock_guard locked(m_own->lock);
            m_own->closed = true;
            dropped.swap(m_own->jobs);
        }
        m_own->wake.notify_all();
        const int count = int(dropped.size());
        dropped.clear();
        ownWork().add(-count);
    }
}

void ThreadPoolRunner::run(Job job)
{
    auto task = [home = m_home, job = std::move(job)] {
        MainPart then = job();
        if (!then)
            return;
        QMutexLocker locked(&home->lock);
        if (home->context)
            QMetaObject::invokeMethod(home->context.get(), std::move(then), Qt::QueuedConnection);
    };
    if (!m_own) {
        QThreadPool::globalInstance()->start(std::move(task));
        return;
    }
    std::lock_guard locked(m_own->lock);
    m_own->jobs.push_back(std::move(task));
    ownWork().add(1);
    if (m_own->serving) {
        m_own->wake.notify_one();
        return;
    }
    m_own->serving = true;
    try {
        startThread([own = m_own] { OwnThread::serve(own, false); });
        threadsRefused = false;
    } catch (const std::system_error &error) {
        // The pool it once was logged and went on; so does this, its jobs still off the caller's
        // thread and in order.
        if (!threadsRefused.exchange(true))
            Log::write(QStringLiteral("no thread of its own could be made (%1); its work runs on the shared pool")
                           .arg(QString::fromLocal8Bit(error.what())));
        QThreadPool::globalInstance()->start([own = m_own] { OwnThread::serve(own, true); });
    }
}

bool ThreadPoolRunner::waitForAll(std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    {
        OwnWork &work = ownWork();
        std::unique_lock locked(work.lock);
        if (!work.idle.wait_for(locked, std::chrono::milliseconds(deadline.remainingTime()),
                                [&work] { return work.pending == 0; }))
            return false;
    }
    return QThreadPool::globalInstance()->waitForDone(int(deadline.remainingTime()));
}

void ThreadPoolRunner::setThreadStarterForTesting(ThreadStarter starter)
{
    std::lock_guard locked(starterLock);
    starterForTesting() = std::move(starter);
}
