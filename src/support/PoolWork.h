#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

namespace PoolWork {
// Runs `work` on the global thread pool, then `done(result)` on the context's thread, dropped once
// the context is gone. The continuation is attached before the work is handed to the pool: Qt 6.4
// can run a continuation twice when it is attached while the pool finishes the future, and the
// second run crashes on the emptied promise.
template <typename Work, typename Done>
void run(QObject *context, Work work, Done done)
{
    using T = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<T>>();
    promise->future().then(context, std::move(done));
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
}

// Work whose result nobody waits for.
template <typename Work>
void run(Work work)
{
    QThreadPool::globalInstance()->start(std::move(work));
}
}
