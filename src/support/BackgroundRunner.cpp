#include "BackgroundRunner.h"

#include <QMutex>
#include <QThreadPool>

struct ThreadPoolRunner::Home {
    QMutex lock;
    std::unique_ptr<QObject> context = std::make_unique<QObject>();
};

ThreadPoolRunner::ThreadPoolRunner() : m_home(std::make_shared<Home>()) {}

ThreadPoolRunner::~ThreadPoolRunner()
{
    // Deleted on the main thread, where its queued parts would run: those not yet run are
    // dropped with it.
    QMutexLocker locked(&m_home->lock);
    m_home->context.reset();
}

void ThreadPoolRunner::run(Job job)
{
    QThreadPool::globalInstance()->start([home = m_home, job = std::move(job)] {
        MainPart then = job();
        if (!then)
            return;
        QMutexLocker locked(&home->lock);
        if (home->context)
            QMetaObject::invokeMethod(home->context.get(), std::move(then), Qt::QueuedConnection);
    });
}
