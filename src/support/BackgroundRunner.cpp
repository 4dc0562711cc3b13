#include "BackgroundRunner.h"

#include <QMutex>
#include <QThreadPool>

struct ThreadPoolRunner::Home {
    QMutex lock;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
};

ThreadPoolRunner::ThreadPoolRunner() : m_home(std::make_shared<Home>()) {}

std::shared_ptr<ThreadPoolRunner> ThreadPoolRunner::ownThread(std::chrono::milliseconds keepAlive)
{
    auto runner = std::make_shared<ThreadPoolRunner>();
    runner->m_own = std::make_unique<QThreadPool>();
    runner->m_own->setMaxThreadCount(1);
    runner->m_own->setExpiryTimeout(int(keepAlive.count()));
    return runner;
}

QThreadPool *ThreadPoolRunner::pool() const
{
    return m_own ? m_own.get() : QThreadPool::globalInstance();
}

ThreadPoolRunner::~ThreadPoolRunner()
{
    // Deleted on the main thread, where its queued parts would run: those not yet run are
    // dropped with it.
    QMutexLocker locked(&m_home->lock);
    m_home->context.reset();
}

void ThreadPoolRunner::run(Job job)
{
    pool()->start([home = m_home, job = std::move(job)] {
        MainPart then = job();
        if (!then)
            return;
        QMutexLocker locked(&home->lock);
        if (home->context)
            QMetaObject::invokeMethod(home->context.get(), std::move(then), Qt::QueuedConnection);
    });
}
