/*
 * Finds the proxy for a URL on a background thread and brings the answer back to the thread that
 * made the proxy object. A request enters at decide(): a kept answer returns at once, otherwise
 * the origin's look-up is posted as a job and the request waits under its own id with a deadline.
 * The job reduces libproxy's list to one string and queues it to the asker's event loop, where
 * answered() keeps it and releases the origin's waiters. The job queue and Home are shared between
 * threads, each under its own mutex.
 */
#include "DesktopProxy.h"

#include "Clock.h"
#include "HttpClient.h"

#include <QCoreApplication>
#include <QMutex>
#include <QObject>

#include <proxy.h>
#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {
// The one thread libproxy runs on, with its one factory. Made on first use and never ended or
// freed: a look-up stuck on a PAC server holds only this thread, and at exit libproxy (with the
// script engine of its PAC plugin) is left as it is rather than torn down beside a look-up.
class LibproxyThread {
public:
    using Job = std::function<void(pxProxyFactory *)>;

    static LibproxyThread &instance()
    {
        static LibproxyThread *const thread = new LibproxyThread;
        return *thread;
    }

    void post(Job job)
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        m_wake.notify_one();
    }

private:
    LibproxyThread()
    {
        std::thread([this] {
            pthread_setname_np(pthread_self(), "halyn-proxy");
            pxProxyFactory *factory = px_proxy_factory_new();
            for (;;) {
                Job job;
                {
                    // The lock covers just the taking of a job. The job runs after it is released,
                    // so post() does not wait behind a slow look-up.
                    std::unique_lock lock(m_mutex);
                    m_wake.wait(lock, [this] { return !m_jobs.empty(); });
                    job = std::move(m_jobs.front());
                    m_jobs.pop_front();
                }
                job(factory);
            }
        }).detach();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs; // under m_mutex
};

class LibproxyDesktopProxy final : public DesktopProxy {
public:
    ~LibproxyDesktopProxy() override
    {
        // On the thread that asked, where the answers would run: those not yet run go with it.
        QMutexLocker locked(&m_home->lock);
        // Reset under the lock, so a job finds either a live context or none, never one being
        // destroyed between its check and its post.
        m_home->context.reset();
    }

    void lookUp(const QUrl &url, Answered answered) override
    {
        // Credentials and fragment are cut off, so neither libproxy nor a PAC script is given
        // them.
        const QByteArray address = url.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment);
        LibproxyThread::instance().post(
            [home = m_home, address, answered = std::move(answered)](pxProxyFactory *factory) mutable {
                char **proxies = factory ? px_proxy_factory_get_proxies(factory, address.constData()) : nullptr;
                QStringList answer;
                // The list ends with a null pointer. Without a factory or a list, the answer stays
                // empty and becomes "", straight to the server.
                for (char **each = proxies; each && *each; ++each)
                    answer.append(QString::fromUtf8(*each));
                if (proxies)
                    px_proxy_factory_free_proxies(proxies);
                const QString proxy = fromLibproxy(answer);
                QMutexLocker locked(&home->lock);
                if (home->context)
                    QMetaObject::invokeMethod(
                        home->context.get(), [answered = std::move(answered), proxy] { answered(proxy); },
                        Qt::QueuedConnection);
            });
    }

private:
    // Jobs hold this jointly with the proxy object, so a look-up that ends late still has a lock
    // to take and sees the context gone.
    struct Home {
        QMutex lock;
        std::unique_ptr<QObject> context = std::make_unique<QObject>();
    };
    std::shared_ptr<Home> m_home = std::make_shared<Home>();
};
}

QString DesktopProxy::fromLibproxy(const QStringList &proxies)
{
    for (const QString &each : proxies) {
        QUrl proxy(each);
        const QString scheme = proxy.scheme().toLower();
        if (scheme == QLatin1String("direct"))
            return {};
        if (proxy.host().isEmpty())
            continue;
        if (scheme == QLatin1String("socks") || scheme == QLatin1String("socks5"))
            proxy.setScheme(QStringLiteral("socks5h"));
        else if (scheme != QLatin1String("http"))
            continue;
        return QString::fromLatin1(proxy.toEncoded(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment));
    }
    return {};
}

std::shared_ptr<DesktopProxy> DesktopProxy::libproxy()
{
    return std::make_shared<LibproxyDesktopProxy>();
}

DesktopProxyAnswers::DesktopProxyAnswers(Scheduler &scheduler, const Clock &clock,
                                         std::shared_ptr<DesktopProxy> desktop)
    : m_scheduler(scheduler), m_clock(clock), m_desktop(std::move(desktop))
{}

DesktopProxyAnswers::~DesktopProxyAnswers() = default;

QString DesktopProxyAnswers::deadlineText()
{
    return QCoreApplication::translate(
        "HttpClient", "The desktop's proxy settings could not be read in time (automatic proxy configuration).");
}

void DesktopProxyAnswers::decide(const QUrl &url, Decided decided)
{
    const QString origin = HttpClient::originOf(url);
    // A kept "" is an answer too (no proxy), so the test is whether an entry exists, not whether
    // its text is empty.
    if (const auto kept = m_kept.find(origin, m_clock.monotonic()))
        return decided({kept->proxy, {}});
    if (!m_asked.contains(origin)) {
        // An origin leaves m_asked only when its look-up answers, so one that never ends holds its
        // place here after its waiters have timed out.
        if (int(m_asked.size()) >= kMaxAsked)
            return decided({{}, deadlineText()});
        m_asked.insert(origin);
        m_desktop->lookUp(url, [this, alive = std::weak_ptr<bool>(m_alive), origin](QString proxy) {
            if (alive.lock())
                answered(origin, proxy);
        });
    }
    // The deadline carries the id rather than a reference, since answered() may have erased the
    // waiter by the time it fires.
    const quint64 id = ++m_lastWaiter;
    Waiter &waiter = m_waiters[id];
    waiter.origin = origin;
    waiter.decided = std::move(decided);
    waiter.deadline = m_scheduler.after(kDeadlineSeconds, [this, id] {
        const auto found = m_waiters.find(id);
        if (found == m_waiters.end())
            return;
        // Taken out and erased before the call, so the callback may call decide() again. The
        // origin stays in m_asked, so that request joins the look-up still under way.
        Decided late = std::move(found->second.decided);
        m_waiters.erase(found);
        late({{}, deadlineText()});
    });
}

// The lifetime is capped: 300 seconds becomes 60, 20 stays 20, and zero or less keeps nothing.
void DesktopProxyAnswers::keep(const QString &origin, const QString &proxy, double seconds)
{
    // NaN fails the comparison.
    if (seconds > 0)
        m_kept.keep(origin, proxy, m_clock.monotonic() + std::min(seconds, kKeptSeconds), m_clock.monotonic());
}

void DesktopProxyAnswers::answered(const QString &origin, const QString &proxy)
{
    m_asked.erase(origin);
    m_kept.keep(origin, proxy, m_clock.monotonic() + kKeptSeconds, m_clock.monotonic());
    if (m_told)
        m_told(origin, proxy, kKeptSeconds);
    // Callbacks are gathered first and run after the walk, because one that calls decide() may
    // insert into m_waiters and invalidate the iterator.
    std::vector<Decided> ready;
    for (auto it = m_waiters.begin(); it != m_waiters.end();) {
        if (it->second.origin == origin) {
            ready.push_back(std::move(it->second.decided));
            it = m_waiters.erase(it);
        } else {
            ++it;
        }
    }
    for (Decided &decided : ready)
        decided({proxy, {}});
}
