#pragma once
// A keyring in memory: items by account as bytes, switches to make it unavailable, locked (with
// whether the unlock prompt unlocks), without a default collection (with whether making one is
// allowed) or to refuse writes (with a code), the service's coming and
// going told to the watcher, and a count of every call; held, every call waits until released (a
// keyring slow to answer, or stuck). It is asked from the thread pool, so it waits for the pool
// before it goes.

#include "SecretStore.h"

#include <QMap>
#include <QPointer>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <mutex>

class FakeSecretStore final : public SecretStore {
public:
    bool available = true;
    bool locked = false;
    // Whether the user lets the unlock prompt unlock the keyring.
    bool unlockAnswer = true;
    // Writes fail with this code while set; the old item stays, as in one-step replacing.
    std::optional<int> failWrites;
    // A fresh daemon without a default collection: a store asks to make one (the desktop's
    // prompt), which makes it when the user lets it.
    bool hasDefaultCollection = true;
    bool createAnswer = true;

    ~FakeSecretStore() override
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
    }

    static Error gone()
    {
        return {QStringLiteral("g-dbus-error-quark"), 2,
                QStringLiteral("The name org.freedesktop.secrets was not provided by any .service files")};
    }
    static Error isLocked()
    {
        return {QStringLiteral("secret-error"), 2, QStringLiteral("Cannot create an item in a locked collection")};
    }

    Status state() override
    {
        const Call call(*this);
        ++looks;
        return {current(), std::nullopt};
    }
    Status unlock() override
    {
        const Call call(*this);
        ++prompts;
        if (available && locked && unlockAnswer)
            locked = false;
        return {current(), std::nullopt};
    }
    Read lookup(const QString &account) override
    {
        const Call call(*this);
        ++lookups;
        if (!available)
            return {State::unavailable, std::nullopt, gone()};
        if (locked)
            return {State::locked, std::nullopt, std::nullopt};
        if (!items.contains(account))
            return {State::available, std::nullopt, std::nullopt};
        return {State::available, items.value(account), std::nullopt};
    }
    Outcome store(const QString &account, const QByteArray &secret) override
    {
        const Call call(*this);
        ++writes;
        if (auto refused = refusal())
            return {false, refused};
        if (!hasDefaultCollection) {
            ++creations;
            if (!createAnswer)
                return {false,
                        Error{QStringLiteral("g-dbus-error-quark"), 19,
                              QStringLiteral("No such secret collection at path: /")},
                        true};
            hasDefaultCollection = true;
        }
        items.insert(account, secret);
        return {true, std::nullopt};
    }
    Outcome clear(const QString &account) override
    {
        const Call call(*this);
        ++writes;
        if (auto refused = refusal())
            return {false, refused};
        items.remove(account);
        return {true, std::nullopt};
    }
    void reset() override
    {
        const Call call(*this);
        ++resets;
    }
    void watch(QObject *context, std::function<void(Change)> changed) override
    {
        m_context = context;
        m_changed = std::move(changed);
        ++watches;
    }

    // From now on every call waits until release().
    void hold()
    {
        const std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_callsChanged.notify_all();
    }
    // Calls under way: waiting while held, or running.
    int callsUnderWay()
    {
        const std::lock_guard lock(m_mutex);
        return m_underWay;
    }
    // Waits (10 s at most) until `count` calls are under way.
    bool awaitCallsUnderWay(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_callsChanged.wait_for(lock, std::chrono::seconds(10), [&] { return m_underWay >= count; });
    }

    // The daemon goes away (killed) or comes back (started), as the bus tells the watcher.
    void vanish()
    {
        available = false;
        tell(Change::vanished);
    }
    void appear()
    {
        available = true;
        tell(Change::appeared);
    }
    // Locked or unlocked elsewhere (the desktop's own prompt, the screen lock), as the
    // collection's Locked property tells the watcher.
    void setLockedElsewhere(bool lockedNow)
    {
        locked = lockedNow;
        tell(lockedNow ? Change::locked : Change::collectionChanged);
    }
    void tell(Change change)
    {
        if (m_context && m_changed)
            m_changed(change);
    }

    QMap<QString, QByteArray> items;
    int lookups = 0;
    int writes = 0;
    int looks = 0;
    int prompts = 0;
    int resets = 0;
    int watches = 0;
    int creations = 0;

private:
    // One call, under the lock, once the store is not held.
    class Call {
    public:
        explicit Call(FakeSecretStore &store) : m_store(store), m_lock(store.m_mutex)
        {
            ++m_store.m_underWay;
            m_store.m_callsChanged.notify_all();
            m_store.m_callsChanged.wait(m_lock, [this] { return !m_store.m_held; });
        }
        ~Call()
        {
            --m_store.m_underWay;
            m_store.m_callsChanged.notify_all();
        }

    private:
        FakeSecretStore &m_store;
        std::unique_lock<std::mutex> m_lock;
    };

    State current() const
    {
        if (!available)
            return State::unavailable;
        return locked ? State::locked : State::available;
    }
    std::optional<Error> refusal() const
    {
        if (!available)
            return gone();
        if (locked)
            return isLocked();
        if (failWrites)
            return Error{QStringLiteral("secret-error"), *failWrites, QStringLiteral("refused")};
        return std::nullopt;
    }

    std::mutex m_mutex;
    std::condition_variable m_callsChanged;
    bool m_held = false;
    int m_underWay = 0;
    QPointer<QObject> m_context;
    std::function<void(Change)> m_changed;
};
