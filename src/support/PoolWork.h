#pragma once

#include <QObject>
#include <QThreadPool>

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace PoolWork {
namespace detail {
// Where one piece of work's result lands: a child of the context, so it goes with it. Its end
// takes the lock the pool thread holds while posting to it, so the result is never posted to an
// object being deleted (QFuture::then(context) in Qt 6.4 checks the context, then posts, and a
// context deleted in between takes the program down).
struct Landing {
    std::mutex mutex;
    QObject *anchor = nullptr;
};

class Anchor final : public QObject {
public:
    Anchor(QObject *context, std::shared_ptr<Landing> landing) : QObject(context), m_landing(std::move(landing))
    {
        m_landing->anchor = this;
    }
    ~Anchor() override
    {
        const std::lock_guard lock(m_landing->mutex);
        m_landing->anchor = nullptr;
    }

private:
    std::shared_ptr<Landing> m_landing;
};
}

// Runs `work` on the global thread pool, then `done(result)` on the context's thread, dropped once
// the context is gone. Called on the context's thread.
template <typename Work, typename Done>
void run(QObject *context, Work work, Done done)
{
    using T = std::invoke_result_t<Work>;
    auto landing = std::make_shared<detail::Landing>();
    new detail::Anchor(context, landing);
    QThreadPool::globalInstance()->start([landing, work = std::move(work), done = std::move(done)]() mutable {
        auto result = std::make_shared<T>(work());
        const std::lock_guard lock(landing->mutex);
        QObject *anchor = landing->anchor;
        if (!anchor)
            return;
        QMetaObject::invokeMethod(
            anchor,
            [anchor, result, done = std::move(done)]() mutable {
                // Before `done`, which may end the context and the anchor with it.
                anchor->deleteLater();
                done(std::move(*result));
            },
            Qt::QueuedConnection);
    });
}

// Work whose result nobody waits for.
template <typename Work>
void run(Work work)
{
    QThreadPool::globalInstance()->start(std::move(work));
}
}
