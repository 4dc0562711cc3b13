#include "BackgroundRunner.h"

#include <QPointer>
#include <QThreadPool>

ThreadPoolRunner::ThreadPoolRunner() : m_context(std::make_unique<QObject>()) {}

ThreadPoolRunner::~ThreadPoolRunner() = default;

void ThreadPoolRunner::run(Job job)
{
    QPointer<QObject> context = m_context.get();
    QThreadPool::globalInstance()->start([context, job = std::move(job)] {
        MainPart then = job();
        if (then && context)
            QMetaObject::invokeMethod(context, std::move(then), Qt::QueuedConnection);
    });
}
